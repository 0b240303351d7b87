// A font-data header that includes the shell: the include-order check finds it.
#pragma once

#include "shell/shell_application.h"
