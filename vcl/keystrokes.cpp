// The key strokes a form follows: which key message is a press, a repeat or a release.
#include "vcl/plumbing.h"

#include <algorithm>

void vcl::TKeysDown::Report(unsigned code, bool pressed, unsigned long time)
{
    const auto last = std::find_if(down_.rbegin(), down_.rend(), [code](const TDown& down) { return down.Code == code; });
    if (!pressed) {
        if (last != down_.rend())
            last->Released = true;
        return;
    }
    if (last == down_.rend() || last->Released) {
        // The key's time down before the last is forgotten now.
        if (std::count_if(down_.begin(), down_.end(), [code](const TDown& down) { return down.Code == code; }) > 1)
            down_.erase(std::find_if(down_.begin(), down_.end(), [code](const TDown& down) { return down.Code == code; }));
        down_.push_back({code, {time}});
        return;
    }
    // The first press, and the latest repeats: those an input method may still hand on.
    constexpr std::size_t kRepeatsKept = 64;
    if (last->Presses.size() > kRepeatsKept)
        last->Presses.erase(last->Presses.begin() + 1);
    last->Presses.push_back(time);
}

bool vcl::TKeysDown::RepeatsAnEarlierPress(unsigned long time) const
{
    return time != 0 && std::any_of(down_.begin(), down_.end(), [time](const TDown& down) {
               return down.Presses.front() != time &&
                      std::find(down.Presses.begin() + 1, down.Presses.end(), time) != down.Presses.end();
           });
}

std::vector<std::pair<unsigned, unsigned long>> vcl::TKeysDown::Down() const
{
    std::vector<std::pair<unsigned, unsigned long>> down;
    for (const TDown& key : down_)
        if (!key.Released)
            down.emplace_back(key.Code, key.Presses.front());
    return down;
}

std::size_t vcl::TKeysDown::RepeatsSince(unsigned code, unsigned long firstPress) const
{
    const auto key = std::find_if(down_.begin(), down_.end(), [&](const TDown& down) {
        return down.Code == code && down.Presses.front() == firstPress;
    });
    return key == down_.end() ? 0 : key->Presses.size() - 1;
}

void vcl::TKeyStrokes::InputMethodActed()
{
    if (!keysDown_)
        return;
    std::vector<TToInputMethod> now;
    for (const std::pair<unsigned, unsigned long>& down : keysDown_->Down()) {
        const auto known = std::find_if(toInputMethod_.begin(), toInputMethod_.end(), [&](const TToInputMethod& key) {
            return key.Code == down.first && key.FirstPress == down.second;
        });
        now.push_back(known != toInputMethod_.end() ? *known : TToInputMethod{down.first, down.second});
    }
    toInputMethod_ = std::move(now);
}

bool vcl::TKeyStrokes::RepeatsAKeyOfTheInputMethod(const TKeyMessage& message)
{
    // A press with a time stamp says itself which press it is; one without a code is no key of
    // the window system's to match. The input method hands a held key's repeats on in order, each
    // once, however late: as many as the window system made of it, and no more.
    if (message.Time != 0 || message.Code == 0)
        return false;
    for (TToInputMethod& key : toInputMethod_)
        if (key.Code == message.Code && key.RepeatsHandedOn < keysDown_->RepeatsSince(key.Code, key.FirstPress)) {
            ++key.RepeatsHandedOn;
            return true;
        }
    return false;
}

vcl::TKeyStrokes::TKeyState& vcl::TKeyStrokes::StateOf(TKey key)
{
    for (auto& [held, state] : keys_)
        if (held == key)
            return state;
    return keys_.emplace_back(key, TKeyState{}).second;
}

vcl::TStroke vcl::TKeyStrokes::Classify(const TKeyMessage& message)
{
    if (message.Pressed && !IsModifierKey(message.Key))
        for (auto& [held, state] : keys_)
            if (held != message.Key)
                state.repeats = false;
    if (message.Key == 0)
        return message.Pressed ? TStroke::Press : TStroke::Unpaired;
    TKeyState& key = StateOf(message.Key);
    // A time stamp of 0 is none: it pairs with nothing. Where repeats come as presses alone, no
    // release is part of a repeat.
    const bool stamped = message.Time != 0 && !pressesAlone_;
    const bool flagged = message.RepeatFlag && !pressesAlone_;
    if (message.Pressed) {
        // X sends a repeat's release first, then its press with the same time stamp.
        const bool pairedWithRelease = flagged || (stamped && message.Time == key.lastRelease);
        // Counted whether or not the key is down here: each repeat handed on is one of those made.
        const bool handedOnByTheInputMethod = keysDown_ && RepeatsAKeyOfTheInputMethod(message);
        const bool pressedElsewhere =
            !key.down && (handedOnByTheInputMethod || (keysDown_ && keysDown_->RepeatsAnEarlierPress(message.Time)));
        const bool repeat = pairedWithRelease || (key.down && key.repeats) || pressedElsewhere;
        key.repeats = true;
        // A repeat that came without its release first may have it still to come, with its time
        // stamp; not where repeats come as presses alone, the key's release then ends the press
        // however close it follows the last repeat.
        key.awaitsRelease = repeat && !pairedWithRelease && !key.lastWasRepeat;
        key.lastWasRepeat = repeat;
        key.pressedByUser = key.pressedByUser || !repeat;
        key.down = true;
        key.lastPress = message.Time;
        return repeat ? TStroke::Repeat : TStroke::Press;
    }
    // A release in the millisecond of a repeat's press is that repeat's while the user holds a key
    // pressed here; of a key held from elsewhere (a box), it lets the key go: a tap whose press
    // and release share a time stamp (remote desktops, on-screen keyboards) must not leave it down.
    const bool partOfRepeat = flagged ||
                              (key.awaitsRelease && key.pressedByUser && stamped && message.Time == key.lastPress);
    key.awaitsRelease = false;
    key.lastWasRepeat = false;
    key.lastRelease = message.Time;
    if (partOfRepeat)
        return TStroke::Unpaired;
    // Unflagged, a repeat's release looks like the user letting go: it ends the press, and the
    // repeats that follow, each paired by its time stamp, start nothing new.
    const bool endsPress = key.pressedByUser;
    key.down = false;
    key.repeats = false;
    key.pressedByUser = false;
    return endsPress ? TStroke::Release : TStroke::Unpaired;
}

vcl::TKeyStrokes vcl::TKeyStrokes::HandedOn() const
{
    TKeyStrokes handedOn = *this;
    for (auto& [key, state] : handedOn.keys_)
        state.pressedByUser = false;
    return handedOn;
}
