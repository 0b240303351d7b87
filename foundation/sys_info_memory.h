// The "memory" system-information module: paged (swap), physical and
// virtual (the process's address space) memory figures.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/initializer.h"
#include "foundation/system_info.h"

namespace glyphtide {

struct TMemoryInfo {
  uint64_t Free = 0;
  uint64_t Total = 0;
  uint64_t Used = 0;
  float Percent = 0;  // 0 to 100; 0 when Total is 0
};

// The system's memory status in bytes.
struct TMemoryStatus {
  uint64_t TotalPageFile = 0, AvailPageFile = 0;
  uint64_t TotalPhys = 0, AvailPhys = 0;
  uint64_t TotalVirtual = 0, AvailVirtual = 0;
};

// Reads /proc/meminfo (or sysinfo) and the process's address space; false
// when the system cannot tell.
bool ReadSystemMemoryStatus(TMemoryStatus& aStatus);

class TSysInfoMemory : public TSystemInfoModule {
 public:
  using TQuery = std::function<bool(TMemoryStatus&)>;

  // Takes the figures at once; raises "Update: Failed to retrieve memory
  // info" when the query fails.
  explicit TSysInfoMemory(TQuery aQuery = ReadSystemMemoryStatus);
  static std::unique_ptr<TSystemInfoModule> Create() { return std::make_unique<TSysInfoMemory>(); }

  // Registers "memory" with TSystemInfoFactory when the services start and
  // unregisters it when they stop (RegisterServices).
  static constexpr int32_t kInitializerPriority = 0;
  static void InitializerProc(TInitializerEvent aEvent);

  void Update() override;
  // Sections "memory.paged", "memory.physical" and "memory.virtual" with the
  // keys total, totalstr, free, freestr, used, usedstr and percent.
  void ToIni(TCustomIniFile& aIniFile) const override;

  const TMemoryInfo& Paged() const { return fPaged; }
  const TMemoryInfo& Physical() const { return fPhysical; }
  const TMemoryInfo& Virtual() const { return fVirtual; }

 private:
  TQuery fQuery;
  TMemoryInfo fPaged, fPhysical, fVirtual;
};

}  // namespace glyphtide
