// A dialog's smoke program that starts the shell's application object: a
// folder's smoke programs count as the folder's.
#include "shell/shell_application.h"
