// The settings an X desktop gives its programs (the XSETTINGS protocol), as the desktop's settings
// daemon keeps them in a property of the window that owns the screen's _XSETTINGS_S0 selection.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// The text setting `name` ("Net/ThemeName") in `settings`, the property's bytes as the X server
// gives them; none where the settings hold no text of that name or are malformed before it.
std::optional<std::string> XSettingText(std::string_view settings, std::string_view name);

} // namespace vcl
