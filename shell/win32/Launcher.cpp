// quest-launcher.exe: what the Start menu starts. quest.exe reads its
// reference files from, and writes "Курсовая.txt" into, its working folder,
// so every Windows user gets one of their own, Документы\quest, with the
// installed samples copied in where a file is missing, never over one the
// user has edited. Then quest.exe runs there and its exit code is this one.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

const wchar_t kTitle[] = L"Задание на курсовой проект";
const wchar_t* const kSamples[] = {L"massiv1.txt", L"massiv2.txt", L"massiv3.txt", L"gorod.txt"};

int Fail(const std::wstring& text) {
  ::MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONERROR);
  return 1;
}

// The system's own words for an error code, after the launcher's.
std::wstring WithReason(const std::wstring& text, DWORD error) {
  wchar_t* reason = nullptr;
  DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
  std::wstring result = text + L"\n\nКод ошибки " + std::to_wstring(error);
  if (length > 0) result += L": " + std::wstring(reason, length);
  ::LocalFree(reason);
  return result;
}

// The folder this program lies in, with its trailing backslash.
std::wstring OwnFolder() {
  std::wstring path(32768, L'\0');
  DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Документы\quest, made if it is not there yet; empty after a failure, which
// has then been shown.
std::wstring WorkingFolder() {
  wchar_t* documents = nullptr;
  HRESULT found = ::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents);
  std::wstring folder = SUCCEEDED(found) ? std::wstring(documents) + L"\\quest" : std::wstring();
  ::CoTaskMemFree(documents);
  if (folder.empty()) {
    Fail(WithReason(L"Не найдена папка «Документы» этого пользователя: рабочую папку программы негде создать.",
                    static_cast<DWORD>(found)));
    return {};
  }
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && !IsFolder(folder)) {
    Fail(WithReason(L"Не удалось создать рабочую папку\n" + folder, ::GetLastError()));
    return {};
  }
  return folder;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The samples into a working folder that holds none of the four files, as
// on the first start; a folder holding any of them is the user's set and is
// left as it is, so that no sample is mixed into files the user chose. Every
// sample is looked for before any is copied, and none is written over.
bool CopySamples(const std::wstring& samples, const std::wstring& folder) {
  for (const wchar_t* name : kSamples) {
    if (Exists(folder + L"\\" + name)) return true;
  }
  for (const wchar_t* name : kSamples) {
    if (Exists(samples + name)) continue;
    Fail(WithReason(L"Нет образца справочного файла\n" + samples + name, ERROR_FILE_NOT_FOUND));
    return false;
  }
  for (const wchar_t* name : kSamples) {
    std::wstring from = samples + name;
    std::wstring to = folder + L"\\" + name;
    if (::CopyFileW(from.c_str(), to.c_str(), TRUE)) continue;
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS) continue;
    Fail(WithReason(L"Не удалось скопировать образец справочного файла\n" + from + L"\nв рабочую папку\n" + folder,
                    error));
    return false;
  }
  return true;
}

// quest.exe in the working folder; its exit code, or 1 when it did not start.
int RunQuest(const std::wstring& program, const std::wstring& folder) {
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
    return Fail(WithReason(L"Не удалось запустить программу\n" + program, ::GetLastError()));
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 1;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::wstring folder = WorkingFolder();
  if (folder.empty()) return 1;
  std::wstring here = OwnFolder();
  if (!CopySamples(here + L"samples\\", folder)) return 1;
  return RunQuest(here + L"quest.exe", folder);
}
