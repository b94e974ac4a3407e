// The program's icon as the program carries it: its images at the sizes a window shows it (16, 32,
// 48 and 64 pixels), as PNG files hold them. Generated at build time from data/kelvarin.svg.
#pragma once

#include <span>
#include <vector>

std::vector<std::span<const unsigned char>> IconImages();
