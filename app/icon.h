// The program's icon as the program carries it: its images at the sizes a window shows it (16, 32,
// 48 and 64 pixels), as the window library shows them. Generated at build time from data/kelvarin.svg.
#pragma once

#include "vcl/forms.h"

#include <vector>

std::vector<TIconImage> IconImages();
