// Picture and data names are resolved by the file utilities (search paths, assets root).
#pragma once
#include "engine/io/file_utils.h"
