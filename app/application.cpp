// The one application object; the framework's initialisation needs it to exist.

#include "afx.h"

CWinApp theApp;
