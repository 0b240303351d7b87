/*
 * Turns a filled TErrorReportData into the text lines of a report and stores such lines in a new
 * file. BuildErrorReport runs the section writers one after the other on the same list, so the
 * order of those calls is the layout of the report. WriteErrorReportFile takes finished lines and
 * does not depend on what they say. The lock and track items hold their own times, which their
 * marking methods set from the time the caller passes in.
 */
#include "foundation/error_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "foundation/thread_list.h"

namespace glyphtide {

namespace {

TText DateText(TDateTime aValue) { return FormatDateTime(u"yyyy-mm-dd hh:nn:ss", aValue); }
TText MilliTime(TDateTime aValue) { return FormatDateTime(u"yyyy-mm-dd hh:nn:ss:zzz", aValue); }

// Pads with zeros to at least aDigits, so Hex(255, 8) gives "000000FF"; a value that needs more
// digits is not cut.
TText Hex(uint64_t aValue, int aDigits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*llX", aDigits, static_cast<unsigned long long>(aValue));
  return FromUtf8(buffer);
}

TText OrDash(TText aText) { return aText.empty() ? TText(u"-") : aText; }

void AddApplicationSection(TStringList& aLines, const TErrorReportData& aData) {
  aLines.Add(u"- Application -");
  aLines.Add(u"Name         : " + OrDash(TSystemUtils::AppName()) + (sizeof(void*) == 8 ? u" (64-bit)" : u" (32-bit)"));
  aLines.Add(u"Version      : " + OrDash(TSystemUtils::AppVersion()));
  aLines.Add(u"Path         : " + FromPath(TSystemUtils::AppFileName()));
  aLines.Add(u"Module Path  : " + FromPath(TSystemUtils::ModuleFileName()));
  aLines.Add(u"Hash         : " + aData.ModuleHash);
  const std::vector<TText> parameters = TSystemUtils::CommandLineParameters();
  // Only the first parameter is written out; the count shows whether there were more.
  if (!parameters.empty()) {
    aLines.Add(u"ParamCount   : " + IntToText(static_cast<long long>(parameters.size())));
    aLines.Add(u"Param 1      : " + parameters[0]);
  }
  aLines.Add(u"Build date   : " + DateText(aData.BuildTime));
  aLines.Add(u"State        : " + (aData.Shell.ApplicationState ? aData.Shell.ApplicationState() : TText(u"-")));
  aLines.Add(u"Start Date   : " + DateText(aData.StartTime));
  aLines.Add(u"Up Time      : " + IntToText(SecondsBetween(aData.StartTime, aData.Now)) + u" seconds");
  if (aData.Shell.FocusLines) {
    try {
      for (const TText& line : aData.Shell.FocusLines()) aLines.Add(line);
    } catch (...) {
      // The active form and control are left out when they cannot be read.
    }
  }
  if (IsDebuggerAttached()) aLines.Add(u"Debugger     : True");
  aLines.Add({});
}

void AddErrorSection(TStringList& aLines, const TErrorReportData& aData) {
  aLines.Add(u"- Error -");
  aLines.Add(u"Date         : " + DateText(aData.Now));
  aLines.Add(u"Address      : " + Hex(0, 16));
  aLines.Add(u"Source       : " + IntToText(aData.Source));
  if (const auto thread = TThreadList::GetCurrentThreadObject()) {
    aLines.Add(u"Thread       : " + thread->ThreadName + u" " + Hex(thread->ThreadId, 8));
  }
  aLines.Add(u"Error Count  : " + IntToText(aData.ReportCount));
  aLines.Add({});
  aLines.Add(u"- Message -");
  aLines.AddText(aData.Message);
  aLines.Add({});
  // The text includes its prefix, so its length tells whether a stack was collected. The handler's
  // failed form has 24 characters of prefix and line break and 8 of "*Failed*", 32 in all, and is
  // left out.
  if (aData.CallStack.size() > 64) {
    aLines.Add(u"Additional Call Stack Information:");
    aLines.AddText(aData.CallStack);
  }
  aLines.Add({});
}

TText TrackItemLine(const TTrackItem& aItem) {
  TText state = u" [Active]";
  // A failed mark wins over a deletion mark when both are set. Both marks write fTouched, so the
  // time shown is that of the later one.
  if (aItem.MarkedForFailed) {
    state = u" [Marked For Failed!!!] since " + aItem.TouchedToString();
  } else if (aItem.MarkedForDeletion) {
    state = u" [Marked For Deletion] since " + aItem.TouchedToString();
  }
  return Hex(aItem.ThreadId, 8) + u" : " + aItem.Name + u" (" + aItem.CreatedToString() + u")" + state +
         (aItem.IsInLock ? u" [InLock]" : u" [OutsideLock]");
}

void AddInfoSection(TStringList& aLines, const TErrorReportData& aData) {
  aLines.Add(u"- Threads -");
  TThreadList::Output(aLines);
  aLines.Add({});
  aLines.Add(u"- Info -");
  for (const TInfoObject& item : aData.Info) {
    // A counter of 1 means the value was stored once and has one time to show. From 2 on the line
    // gives the first time, the count and the last time.
    if (item.Counter < 2) {
      aLines.Add(item.Name + u": " + item.Value + u" (" + DateText(item.Created) + u")");
    } else {
      aLines.Add(item.Name + u": " + item.Value + u" (" + DateText(item.Created) + u" - [" + IntToText(item.Counter) +
                 u"] - " + DateText(item.Modified) + u")");
    }
  }
  if (!aData.Locks.empty()) {
    aLines.Add({});
    aLines.Add(u"- DBLock Items -");
    // Brackets are appended as they open, so walking backwards lists the newest first.
    for (auto it = aData.Locks.rbegin(); it != aData.Locks.rend(); ++it) {
      aLines.Add(Hex(it->ThreadId, 8) + u" : " + it->Name + u" (" + it->CreatedToString() + u")" +
                 (it->FullAccess ? u" W - " : u" R - ") +
                 (it->MarkedForDeletion ? u" [Marked For Deletion] since " + it->DeletedToString()
                                        : TText(u" [Active]")));
    }
  }
  if (!aData.Tracks.empty()) {
    aLines.Add({});
    aLines.Add(u"- Track Items -");
    for (const TTrackItem& item : aData.Tracks) aLines.Add(TrackItemLine(item));
  }
}

// Creates each missing folder of aFolder with owner-only permissions.
bool CreateOwnerOnlyFolders(const std::filesystem::path& aFolder) {
  std::filesystem::path partial;
  // Each leading part is tried in turn: "/a/b" gives "/", "/a" and "/a/b". Folders that are
  // already there answer EEXIST and keep their permissions.
  for (const auto& part : aFolder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also the answer for a plain file of that name, so the result has to be checked to be
  // a folder.
  std::error_code error;
  return std::filesystem::is_directory(aFolder, error);
}

bool WriteAllBytes(int aFile, const std::string& aBytes) {
  size_t done = 0;
  while (done < aBytes.size()) {
    // A write may take only part of the bytes, so each round goes on from what is done. An
    // interrupted call is repeated, and a result of 0 counts as a failure so that the loop cannot
    // spin.
    const ssize_t n = ::write(aFile, aBytes.data() + done, aBytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// A closed bracket stays listed for at least one second, so a report written shortly afterwards
// still shows it. TDateTime counts days, hence the division of the 1000 milliseconds.
void TDBLockItem::MarkForDeletion(TDateTime aNow) {
  fDeleted = aNow;
  MarkedForDeletion = true;
  fDeleteAfter = aNow + 1000.0 / kMillisecondsPerDay;
}

TText TDBLockItem::CreatedToString() const { return MilliTime(fCreated); }
TText TDBLockItem::DeletedToString() const { return MilliTime(fDeleted); }

// Sets no deletion time: an item that is only marked as failed never satisfies CanBeDeleted.
void TTrackItem::MarkFailed(TDateTime aNow) {
  fTouched = aNow;
  MarkedForFailed = true;
}

void TTrackItem::MarkForDeletion(TDateTime aNow) {
  fTouched = aNow;
  MarkedForDeletion = true;
  // IsInLock is read at this moment; a later InLock does not move the deadline.
  fDeleteAfter = aNow + (IsInLock ? 50.0 : 200.0) / kMillisecondsPerDay;
}

// The newest information comes first: adding "B" and then "C" to "A" gives "C --<> B --<> A".
void TTrackItem::AddLockInfo(TTextView aInfo) { Name = TText(aInfo) + u" --<> " + Name; }

TText TTrackItem::CreatedToString() const { return MilliTime(fCreated); }
TText TTrackItem::TouchedToString() const { return MilliTime(fTouched); }

TStringList BuildErrorReport(const TErrorReportData& aData) {
  TStringList lines;
  lines.Add(u"- Computer and Operating System -");
  AddComputerSection(lines, aData.Shell);
  lines.Add({});
  AddApplicationSection(lines, aData);
  AddErrorSection(lines, aData);
  AddInfoSection(lines, aData);
  return lines;
}

bool WriteErrorReportFile(const std::filesystem::path& aFolder, TTextView aBaseName,
                          const std::function<TDateTime()>& aClock, const TStringList& aLines,
                          std::filesystem::path& aFileName) {
  if (!CreateOwnerOnlyFolders(aFolder)) return false;
  // The format settings are made on a copy, so the caller's list keeps its own.
  TStringList content = aLines;
  content.LineBreak = u"\r\n";
  content.TrailingLineBreak = true;
  content.WriteBOM = true;
  const std::string bytes = content.SaveToBytes(teUTF16LE);
  // Until the name is free the time is taken again; a clock that stands
  // still ends the attempts instead of hanging the writer.
  std::filesystem::path previous;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const std::filesystem::path name =
        aFolder / ToPath(TText(aBaseName) + u" " + FormatDateTime(u"yyyymmdd hhnnss zzz", aClock()) + u".dat");
    // The name is exact to the millisecond, so two quick readings can give the same one. The pause
    // lets the clock move on and uses up one of the 50 attempts.
    if (name == previous) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    previous = name;
    // O_EXCL makes the test for an existing file and the creation one step, so a report never
    // overwrites another, even when two processes choose the same name.
    const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool ok = WriteAllBytes(file, bytes);
    // The file is closed first whatever the write gave, since close can report a late write error
    // too. In both cases the incomplete file is removed.
    if (::close(file) != 0 || !ok) {
      ::unlink(name.c_str());
      return false;
    }
    aFileName = name;
    return true;
  }
  return false;
}

}  // namespace glyphtide
