// SANE's test backend keeps a reader buffer it never frees. The test
// programs keep the backend loaded (see test_backend.h), so that the
// buffer is named by its module and can be left out of the leak report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane-test.so\n"; }
