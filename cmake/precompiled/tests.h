// The test framework, which every test source includes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
