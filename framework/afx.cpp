/*
 * Keeps one process-wide pointer to the first application object constructed, through which
 * AfxWinInit stores the startup values.
 */
#include "afx.h"

namespace {
CWinApp* the_app = nullptr;
}

CWinApp::CWinApp(LPCSTR app_name) : m_pszAppName(app_name) {
    if (the_app == nullptr) the_app = this;
}

CWinApp::~CWinApp() {
    // Only the registered object clears the pointer, so destroying another leaves it intact.
    if (the_app == this) the_app = nullptr;
}

CWinApp* AfxGetApp() {
    return the_app;
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE /*prev_instance*/, LPSTR cmd_line, int cmd_show) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr || instance == nullptr || cmd_line == nullptr) return FALSE;
    app->m_hInstance = instance;
    app->m_lpCmdLine = cmd_line;
    app->m_nCmdShow = cmd_show;
    return TRUE;
}
