// Reading one setting from an X desktop's settings (the XSETTINGS protocol). The bytes come from
// another process: every length is checked against what is there before it is followed.
#include "vcl/xsettings.h"

#include <cstdint>

namespace vcl {

namespace {

// The settings' bytes, read in the byte order they name, from the front.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    void SetBigEndian(bool big) { big_ = big; }
    bool Skip(std::size_t count)
    {
        if (count > bytes_.size() - place_)
            return false;
        place_ += count;
        return true;
    }
    // A field of `size` bytes (1, 2 or 4).
    bool Number(std::size_t size, std::uint32_t& value)
    {
        if (size > bytes_.size() - place_)
            return false;
        value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes_[place_ + (big_ ? i : size - 1 - i)]);
            value = value << 8 | byte;
        }
        place_ += size;
        return true;
    }
    // `length` bytes of text, then the padding to a multiple of four.
    bool Text(std::size_t length, std::string_view& text)
    {
        if (length > bytes_.size() - place_)
            return false;
        text = bytes_.substr(place_, length);
        return Skip(length) && Skip((4 - length % 4) % 4);
    }

private:
    std::string_view bytes_;
    std::size_t place_ = 0;
    bool big_ = false;
};

enum SettingType : std::uint32_t { Integer = 0, Text = 1, Colour = 2 };

} // namespace

std::optional<std::string> XSettingText(std::string_view settings, std::string_view name)
{
    Reader reader(settings);
    std::uint32_t order = 0, count = 0;
    // The byte order as X names it (LSBFirst 0, MSBFirst 1), three unused bytes, the serial.
    if (!reader.Number(1, order) || order > 1)
        return std::nullopt;
    reader.SetBigEndian(order == 1);
    if (!reader.Skip(3 + 4) || !reader.Number(4, count))
        return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0, nameLength = 0, valueLength = 0;
        std::string_view settingName, value;
        if (!reader.Number(1, type) || !reader.Skip(1) || !reader.Number(2, nameLength) ||
            !reader.Text(nameLength, settingName) || !reader.Skip(4)) // the serial of its last change
            return std::nullopt;
        switch (type) {
        case Integer:
            if (!reader.Skip(4))
                return std::nullopt;
            break;
        case Text:
            if (!reader.Number(4, valueLength) || !reader.Text(valueLength, value))
                return std::nullopt;
            if (settingName == name)
                return std::string(value);
            break;
        case Colour:
            if (!reader.Skip(4 * 2))
                return std::nullopt;
            break;
        default:
            // A type of a later protocol: its size is unknown, and so is where the next one starts.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace vcl
