// The real file system of the process (RealFileSystem in file_system.h) on
// Windows: files opened with every sharing mode, so that the board keeps the
// user file open for reading and writing meanwhile, and never inherited by a
// command the run starts.
#include "common/system/file_system_windows.h"

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/interrupts.h"
#include "common/utf8.h"

namespace bbs {
namespace windows {

namespace {

bool IsUtf8(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    if (!DecodeUtf8(text, position)) return false;
  }
  return true;
}

}  // namespace

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const bool beyond_ascii =
      std::any_of(text.begin(), text.end(), [](char byte) { return (byte & 0x80) != 0; });
  const UINT code_page = beyond_ascii && IsUtf8(text) ? CP_UTF8 : CP_OEMCP;
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string Reason(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = length > 0 ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                             reason.back() == L'.' || reason.back() == L' ')) {
    reason.pop_back();
  }
  if (reason.empty()) return "Windows error " + std::to_string(code);
  return Utf8(reason);
}

void RaiseFromLastError(Operation where, const std::string& name) {
  const DWORD code = GetLastError();
  const PathDirectory directory =
      code == ERROR_PATH_NOT_FOUND ? PathDirectory::kMissing : PathDirectory::kExists;
  throw Failure(ErrorFromSystem(WindowsCode{code}, where, directory), name, Reason(code));
}

}  // namespace windows

namespace {

// The standard streams take bytes as they are, as on POSIX (no line feed
// written as CR LF): set before main in every program that reaches the
// files, this source being linked into each of them.
const bool kStreamsTakeBytes = [] {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

using windows::RaiseFromLastError;
using windows::Wide;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The suffix of the new bulletin's name while it is written beside the old.
constexpr std::wstring_view kNewFileSuffix = L".tov-new";

// Whether a failed question about a name says only that it leads to no file,
// or to none the run may reach; any other failure is an error of the file
// (57), never taken for an answer.
bool SaysNoFile(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_NAME || code == ERROR_BAD_PATHNAME ||
         code == ERROR_FILENAME_EXCED_RANGE || code == ERROR_CANT_RESOLVE_FILENAME ||
         code == ERROR_SHARING_VIOLATION;
}

DWORD DesiredAccess(Access access) {
  switch (access) {
    case Access::kRead:
      return GENERIC_READ;
    case Access::kWrite:
      return GENERIC_WRITE;
    case Access::kReadWrite:
      break;
  }
  return GENERIC_READ | GENERIC_WRITE;
}

// A new file never follows a reparse point (a symbolic link or junction
// planted at its name): the name is taken, and the creation fails.
DWORD Disposition(Creation creation) {
  switch (creation) {
    case Creation::kMustExist:
      return OPEN_EXISTING;
    case Creation::kCreate:
    case Creation::kCreateEmpty:
      return OPEN_ALWAYS;
    case Creation::kCreateNew:
      break;
  }
  return CREATE_NEW;
}

HANDLE OpenHandle(const std::wstring& name, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags) {
  return CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

bool WriteAllAt(HANDLE handle, std::uint64_t offset, std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
    DWORD put = 0;
    if (!WriteFile(handle, bytes.data() + done, chunk, &put, &at)) return false;
    if (put == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    done += put;
  }
  return true;
}

// True when the access list holds an entry of the file's own, not inherited
// from its directory.
bool HasOwnEntry(PACL access_list) {
  if (access_list == nullptr) return true;  // a null list lets everyone in: carried as it is
  for (DWORD index = 0; index < access_list->AceCount; ++index) {
    void* entry = nullptr;
    if (!GetAce(access_list, index, &entry)) return true;
    if ((static_cast<ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE) == 0) return true;
  }
  return false;
}

// The path an open file has now (links followed, in the \\?\ form); empty
// when it cannot be told.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);
  }
}

class WindowsFile : public SystemFile {
 public:
  WindowsFile(HANDLE handle, DWORD access, std::string name, bool regular)
      : handle_(handle), access_(access), name_(std::move(name)), regular_(regular) {}
  ~WindowsFile() override { CloseHandle(handle_); }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    std::size_t done = 0;
    while (done < into.size()) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1 << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, into.data() + done, chunk, &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        RaiseFromLastError(Operation::kRead, name_);
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  void WriteAt(std::uint64_t offset, std::span<const char> bytes) override {
    if (!WriteAllAt(handle_, offset, bytes)) RaiseFromLastError(Operation::kWrite, name_);
  }

  // A file of the disk is read and written in order from a position of its
  // own, which the positioned reads and writes leave alone (as on POSIX).
  std::size_t Read(std::span<char> into) override {
    if (regular_) {
      const std::size_t got = ReadAt(position_, into);
      position_ += got;
      return got;
    }
    for (;;) {
      DWORD got = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1 << 30));
      if (ReadFile(handle_, into.data(), chunk, &got, nullptr)) {
        if (got > 0 || into.empty()) return got;
        StopWhenInterrupted();
        if (GetFileType(handle_) != FILE_TYPE_PIPE) return 0;
        continue;  // a message of no bytes
      }
      const DWORD code = GetLastError();
      if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;  // the writer is gone
      if (code == ERROR_OPERATION_ABORTED) {
        StopWhenInterrupted();
        continue;
      }
      RaiseFromLastError(Operation::kRead, name_);
    }
  }

  void Write(std::span<const char> bytes) override {
    if (regular_) {
      WriteAt(position_, bytes);
      position_ += bytes.size();
      return;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD put = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
      if (!WriteFile(handle_, bytes.data() + done, chunk, &put, nullptr)) {
        RaiseFromLastError(Operation::kWrite, name_);
      }
      if (put == 0) Raise(ErrorNumber::kDiskFull, name_);
      done += put;
    }
  }

  bool IsRegular() override { return regular_; }

  std::uint64_t Size() override {
    if (!regular_) return 0;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) RaiseFromLastError(Operation::kFileLength, name_);
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void Resize(std::uint64_t length) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end)) {
      RaiseFromLastError(Operation::kWrite, name_);
    }
  }

  // A pipe or a device (NUL, the console) that keeps nothing to make durable
  // refuses the flush; that is no failure.
  void Sync() override {
    if (FlushFileBuffers(handle_)) return;
    const DWORD code = GetLastError();
    const bool refused = code == ERROR_INVALID_FUNCTION || code == ERROR_INVALID_HANDLE ||
                         code == ERROR_NOT_SUPPORTED || code == ERROR_WRITE_PROTECT;
    if (!regular_ && refused) return;
    SetLastError(code);
    RaiseFromLastError(Operation::kWrite, name_);
  }

  // A new file in its place where that keeps what the operator set; else in
  // place, with the old content at hand to be written back.
  void ReplaceWhole(std::string_view text) override {
    if (regular_ && ReplaceByNewFile(text)) return;
    const std::optional<std::string> old_text = regular_ ? ReadContent() : std::nullopt;
    std::optional<std::string_view> old_view;
    if (old_text) old_view = *old_text;
    ReplaceContent(*this, text, old_view);
  }

 private:
  // The new text written and flushed beside the old file, given the old
  // file's access list, attributes and creation time, then renamed over it
  // in one step (ReplaceFileW moves the old file aside first, and a run
  // killed between its two moves would leave no bulletin). False, with
  // nothing changed, where the old file has a second hard link, the new file
  // cannot take what the old one has, the directory takes no new file, or
  // the rename is refused (the board holds the file without sharing its
  // deletion); raises, with nothing changed, when writing the new file fails.
  bool ReplaceByNewFile(std::string_view text) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle_, &information)) {
      RaiseFromLastError(Operation::kWrite, name_);
    }
    if (information.nNumberOfLinks != 1 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return false;
    }
    const std::wstring path = FinalPath(handle_);
    if (path.empty()) return false;
    const std::wstring new_path = path + std::wstring(kNewFileSuffix);
    // A file left by a killed run is removed; one that a run still writes
    // is held without sharing, and cannot be.
    DeleteFileW(new_path.c_str());
    const HANDLE file = OpenHandle(new_path, GENERIC_WRITE | DELETE | WRITE_DAC, 0, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = WriteAllAt(file, 0, text) && FlushFileBuffers(file);
    const DWORD code = GetLastError();
    const bool kept = written && TakeOver(information, file);
    CloseHandle(file);
    if (!written) {
      DeleteFileW(new_path.c_str());
      throw Failure(ErrorFromSystem(WindowsCode{code}, Operation::kWrite), name_,
                    windows::Reason(code));
    }
    if (!kept) {
      DeleteFileW(new_path.c_str());
      return false;
    }
    // Windows renames over no open file, this run's own included: the
    // handle is closed for the rename, then opened on the file the name
    // then has.
    CloseHandle(handle_);
    const bool renamed = MoveFileExW(new_path.c_str(), path.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!renamed) DeleteFileW(new_path.c_str());
    handle_ = OpenHandle(path, access_, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle_ == INVALID_HANDLE_VALUE) RaiseFromLastError(Operation::kWrite, name_);
    return renamed;
  }

  // Gives the new file what the operator set on the old one: its access
  // list (the entries it inherits come from the directory again), its
  // attributes and its creation time.
  bool TakeOver(const BY_HANDLE_FILE_INFORMATION& old, HANDLE file) const {
    PACL access_list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle_, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &access_list, nullptr, &descriptor) != ERROR_SUCCESS) {
      return false;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    // A list of inherited entries alone is the one the new file has already.
    const bool own_entries = (control & SE_DACL_PROTECTED) != 0 || HasOwnEntry(access_list);
    const bool listed =
        !own_entries || SetSecurityInfo(file, SE_FILE_OBJECT, which, nullptr, nullptr, access_list,
                                        nullptr) == ERROR_SUCCESS;
    LocalFree(descriptor);
    if (!listed) return false;
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(old.ftCreationTime.dwHighDateTime);
    basic.FileAttributes = old.dwFileAttributes == 0 ? FILE_ATTRIBUTE_NORMAL : old.dwFileAttributes;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
  }

  // The content of the file, read through a handle of its own; nothing when
  // it cannot be read.
  std::optional<std::string> ReadContent() {
    const HANDLE reader = ReOpenFile(handle_, GENERIC_READ, kShareAll, 0);
    if (reader == INVALID_HANDLE_VALUE) return std::nullopt;
    WindowsFile file(reader, GENERIC_READ, name_, true);
    try {
      return file.ReadCopy();
    } catch (const Failure&) {
      return std::nullopt;
    }
  }

  HANDLE handle_;
  DWORD access_;  // as opened, for opening the file again after its replacement
  std::string name_;
  bool regular_;
  std::uint64_t position_ = 0;
};

// The absolute path of a name, links followed where the file exists.
std::wstring FullPath(const std::wstring& name) {
  const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (length == 0) return name;
  std::wstring path(length, L'\0');
  const DWORD written = GetFullPathNameW(name.c_str(), length, path.data(), nullptr);
  path.resize(written);
  return path;
}

// The path of an existing file with every link resolved; empty when there is
// no such file.
std::wstring ResolvedPath(const std::wstring& path) {
  const HANDLE handle = OpenHandle(path, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const std::wstring resolved = FinalPath(handle);
  CloseHandle(handle);
  if (resolved.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + resolved.substr(8);
  if (resolved.starts_with(L"\\\\?\\")) return resolved.substr(4);
  return resolved;
}

// Names compared as Windows compares them: without regard to case. Lower
// case, so that a path composed of a folded directory and a work file's own
// (lower-case) name is folded already.
std::wstring Folded(std::wstring path) {
  if (path.empty()) return path;
  const int length = static_cast<int>(path.size());
  std::wstring folded(path.size(), L'\0');
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, path.data(), length, folded.data(),
                    length, nullptr, nullptr, 0) == 0) {
    return path;
  }
  return folded;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// Whether the file belongs to the account the process runs as, or to the
// system's own (LocalSystem, or the Administrators group, which owns what
// an elevated administrator makes).
bool OwnedByThisAccountOrSystem(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool owned = IsWellKnownSid(owner, WinLocalSystemSid) ||
               IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
  HANDLE token = nullptr;
  if (!owned && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
      owned = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != 0;
    }
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return owned;
}

class WindowsFileSystem : public FileSystem {
 public:
  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override {
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (creation == Creation::kCreateNew) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE handle =
        OpenHandle(Wide(name), DesiredAccess(access), kShareAll, Disposition(creation), flags);
    if (handle == INVALID_HANDLE_VALUE) RaiseFromLastError(where, name);
    const DWORD type = GetFileType(handle);
    auto file =
        std::make_unique<WindowsFile>(handle, DesiredAccess(access), name, type == FILE_TYPE_DISK);
    if (type == FILE_TYPE_DISK && creation == Creation::kCreateEmpty) file->Resize(0);
    if (creation == Creation::kCreateNew) NoteMade(name, handle);
    return file;
  }

  // FILE_FLAG_OPEN_REPARSE_POINT: a link (a reparse point) planted at the
  // name is opened itself, never followed, and refused by what it is.
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override {
    const HANDLE handle = OpenHandle(Wide(name), GENERIC_READ | READ_CONTROL, kShareAll,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) RaiseFromLastError(Operation::kOpenInput, name);
    auto file = std::make_unique<WindowsFile>(handle, GENERIC_READ, name, true);
    if (GetFileType(handle) != FILE_TYPE_DISK) RaiseNotTheMadeFile(name, "not a regular file");
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
      RaiseFromLastError(Operation::kOpenInput, name);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      RaiseNotTheMadeFile(name, "a symbolic link");
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      RaiseNotTheMadeFile(name, "not a regular file");
    }
    const auto made = made_.find(name);
    if (made != made_.end()) {
      if (IdentityOf(information) != made->second) {
        RaiseNotTheMadeFile(name, "not the file this run made");
      }
      return file;
    }
    if (information.nNumberOfLinks != 1) {
      RaiseNotTheMadeFile(name, "a file with more than one link");
    }
    if (!OwnedByThisAccountOrSystem(handle)) RaiseNotTheMadeFile(name, "a file of another account");
    return file;
  }

  // A name that is gone no longer leads to the file made there.
  void Remove(const std::string& name) override {
    const bool removed = DeleteFileW(Wide(name).c_str());
    const DWORD code = GetLastError();
    if (removed || code == ERROR_FILE_NOT_FOUND) made_.erase(name);
    SetLastError(code);
    if (!removed) RaiseFromLastError(Operation::kRemove, name);
  }

  std::optional<FileIdentity> Identify(const std::string& name) override {
    const HANDLE handle =
        OpenHandle(Wide(name), 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (SaysNoFile(code)) return std::nullopt;
      throw Failure(ErrorNumber::kDeviceIoError, name, windows::Reason(code));
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(handle, &information);
    const DWORD code = GetLastError();
    CloseHandle(handle);
    if (!known) throw Failure(ErrorNumber::kDeviceIoError, name, windows::Reason(code));
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
  }

  // Absolute and folded, so that two spellings of one path compare equal;
  // an existing file's links are followed. A link to a file that does not
  // exist yet is not followed: its target cannot be told without the
  // privilege to read reparse data that Windows asks of links anyway.
  std::string LeadsTo(const std::string& name) override {
    const std::wstring path = FullPath(Wide(name));
    const std::wstring resolved = ResolvedPath(path);
    return windows::Utf8(Folded(resolved.empty() ? path : resolved));
  }

 private:
  // A file created new is known by its identity: NTFS gives a freed file
  // index a new sequence number, so no later file takes it.
  void NoteMade(const std::string& name, HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information)) made_[name] = IdentityOf(information);
  }

  std::map<std::string, FileIdentity> made_;
};

}  // namespace

FileSystem& RealFileSystem() {
  static WindowsFileSystem file_system;
  return file_system;
}

}  // namespace bbs
