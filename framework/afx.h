#pragma once
// The few pieces of the application framework the program uses: the application object, the
// framework's initialisation call and the growable string.

#include <string>

#include "platform/api.h"

// The application object. Exactly one may exist; the framework's initialisation requires it.
class CWinApp {
  public:
    explicit CWinApp(LPCSTR app_name = nullptr);
    ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
};

// The application object, or null when the program has none.
CWinApp* AfxGetApp();

// Binds the application object to the module and command line. Returns FALSE when there is no
// application object, no module handle or no command line.
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE prev_instance, LPSTR cmd_line, int cmd_show);

// A growable narrow string.
class CString {
  public:
    CString() = default;

    CString& operator+=(char ch) {
        text_.push_back(ch);
        return *this;
    }
    CString& operator+=(const CString& other) {
        text_ += other.text_;
        return *this;
    }
    // Empties the string; its storage is kept for the next use.
    void Empty() { text_.clear(); }
    int GetLength() const { return static_cast<int>(text_.size()); }
    operator LPCSTR() const { return text_.c_str(); }

  private:
    std::string text_;
};
