/*
 * Gathers swap, physical and address-space figures in bytes and writes them as ini sections. A
 * TSysInfoMemory runs its query when constructed and again on Update, passes each pair of total
 * and available bytes through Figures, and stores the results. ToIni writes only what is stored,
 * so its figures are as old as the last Update. InitializerProc makes the module available by name
 * through TSystemInfoFactory.
 */
#include "foundation/sys_info_memory.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "foundation/byte_size_format.h"

namespace glyphtide {

namespace {

// "Key:   123 kB" lines of a /proc file, in bytes.
std::map<std::string, uint64_t> ProcValues(const char* aFile) {
  std::map<std::string, uint64_t> values;
  std::ifstream in(aFile);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream rest(line.substr(colon + 1));
    uint64_t value = 0;
    std::string unit;
    // Lines whose value does not start with a number, such as the process name in a status file,
    // are left out of the map.
    if (!(rest >> value)) continue;
    rest >> unit;
    // "MemTotal: 2048 kB" is stored as 2097152 under "MemTotal"; a value without the kB unit is
    // kept as it stands.
    values[line.substr(0, colon)] = unit == "kB" ? value * 1024 : value;
  }
  return values;
}

// The user address space: the address-space limit when one is set, else
// what the architecture gives a process.
uint64_t AddressSpaceSize() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
  return sizeof(void*) == 8 ? (1ULL << 47) : (3ULL << 30);
}

TMemoryInfo Figures(uint64_t aTotal, uint64_t aFree) {
  TMemoryInfo info;
  info.Total = aTotal;
  // Capping free at the total keeps the unsigned subtraction below from wrapping round.
  info.Free = aFree > aTotal ? aTotal : aFree;
  info.Used = info.Total - info.Free;
  // A total of 8000 with 2000 free gives 6000 used and 75 percent; the zero test avoids a division
  // by zero.
  info.Percent = info.Total == 0 ? 0.0f : static_cast<float>(static_cast<double>(info.Used) / info.Total * 100.0);
  return info;
}

void WriteFigures(TCustomIniFile& aIni, TTextView aSection, const TMemoryInfo& aInfo) {
  aIni.WriteString(aSection, u"total", IntToText(static_cast<long long>(aInfo.Total)));
  aIni.WriteString(aSection, u"totalstr", FormatByteSize(aInfo.Total, 1, 2) + u"B");
  aIni.WriteString(aSection, u"free", IntToText(static_cast<long long>(aInfo.Free)));
  aIni.WriteString(aSection, u"freestr", FormatByteSize(aInfo.Free, 1, 2) + u"B");
  aIni.WriteString(aSection, u"used", IntToText(static_cast<long long>(aInfo.Used)));
  aIni.WriteString(aSection, u"usedstr", FormatByteSize(aInfo.Used, 1, 2) + u"B");
  aIni.WriteString(aSection, u"percent", FormatFixedDisplay(aInfo.Percent, 2));
}

}  // namespace

bool ReadSystemMemoryStatus(TMemoryStatus& aStatus) {
  const auto meminfo = ProcValues("/proc/meminfo");
  // Both keys are needed, otherwise sysinfo supplies the whole set. Missing swap keys just count
  // as no swap.
  if (meminfo.count("MemTotal") && meminfo.count("MemAvailable")) {
    aStatus.TotalPhys = meminfo.at("MemTotal");
    aStatus.AvailPhys = meminfo.at("MemAvailable");
    aStatus.TotalPageFile = meminfo.count("SwapTotal") ? meminfo.at("SwapTotal") : 0;
    aStatus.AvailPageFile = meminfo.count("SwapFree") ? meminfo.at("SwapFree") : 0;
  } else {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    // sysinfo counts in blocks of mem_unit bytes; widening before the multiplication keeps large
    // totals from overflowing where unsigned long has 32 bits.
    aStatus.TotalPhys = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    aStatus.AvailPhys = static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
    aStatus.TotalPageFile = static_cast<uint64_t>(info.totalswap) * info.mem_unit;
    aStatus.AvailPageFile = static_cast<uint64_t>(info.freeswap) * info.mem_unit;
  }
  aStatus.TotalVirtual = AddressSpaceSize();
  const auto status = ProcValues("/proc/self/status");
  const uint64_t used = status.count("VmSize") ? status.at("VmSize") : 0;
  // Without a VmSize line the whole address space is reported as available; a use above the limit
  // gives 0 instead of wrapping.
  aStatus.AvailVirtual = used < aStatus.TotalVirtual ? aStatus.TotalVirtual - used : 0;
  return true;
}

TSysInfoMemory::TSysInfoMemory(TQuery aQuery) : fQuery(std::move(aQuery)) { Update(); }

void TSysInfoMemory::Update() {
  TMemoryStatus status;
  // The query fills a local status, so a failure raises before the stored figures change. An empty
  // query counts as a failure.
  if (!fQuery || !fQuery(status)) RaiseError(u"Update: Failed to retrieve memory info");
  fPaged = Figures(status.TotalPageFile, status.AvailPageFile);
  fPhysical = Figures(status.TotalPhys, status.AvailPhys);
  fVirtual = Figures(status.TotalVirtual, status.AvailVirtual);
}

void TSysInfoMemory::ToIni(TCustomIniFile& aIniFile) const {
  WriteFigures(aIniFile, u"memory.paged", fPaged);
  WriteFigures(aIniFile, u"memory.physical", fPhysical);
  WriteFigures(aIniFile, u"memory.virtual", fVirtual);
}

void TSysInfoMemory::InitializerProc(TInitializerEvent aEvent) {
  switch (aEvent) {
    case ieRegister:
      TUnitInitializer::Process().Register(&InitializerProc, kInitializerPriority);
      break;
    case ieInitialize:
      // The Registered tests here and below make a repeated initialize or finalize event harmless.
      if (!TSystemInfoFactory::Registered(u"memory")) TSystemInfoFactory::RegisterClass(u"memory", &Create);
      break;
    case ieFinalize:
      if (TSystemInfoFactory::Registered(u"memory")) TSystemInfoFactory::UnRegisterClass(u"memory");
      break;
  }
}

}  // namespace glyphtide
