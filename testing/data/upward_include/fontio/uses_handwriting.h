// A font-file header that includes the generation from pages above it.
#pragma once

#include "handwriting/generation_run.h"
