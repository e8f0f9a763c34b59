#include "gui/shell/AppInfo.h"
