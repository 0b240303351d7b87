// An engine header that wrongly includes the toolkit.
#pragma once
#include <QString>
