/*
 * Turns real time into a count of 16-bit units and hands it to the subclass's UpdateText. A begin
 * call stores the text, callback, length and start time; Update then works out the count until it
 * reaches textLength, and ImmidiateEnd closes the reveal. Utf16Length and Utf16Offset both step
 * with Measure, so a count of textLength lands at the end of the text.
 */
#include "Lib/Text/TextWithCaptionSpeedParent.h"

#include "Engine/Core/Time.h"
#include "Lib/Extensions/ActionExtensions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelto {

namespace {

// A NaN would fail the `timeUntilDisplay > 0` test in Update and show the whole text at once, so
// it is refused here.
void RequireInterval(float interval) {
    if (std::isnan(interval)) {
        throw std::invalid_argument("TextWithCaptionSpeedParent: the interval per character is not a number");
    }
}

// Bytes of the UTF-8 sequence led by `lead`, and how many 16-bit units its character takes.
void Measure(unsigned char lead, size_t& bytes, int& units) {
    // The top bits of the lead byte give the length: 0xE3 & 0xF0 is 0xE0, so that character has 3
    // bytes and 1 unit.
    if (lead < 0x80) {
        bytes = 1, units = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        bytes = 2, units = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        bytes = 3, units = 1;
    } else if ((lead & 0xF8) == 0xF0) {
        bytes = 4, units = 2;
    } else {
        bytes = 1, units = 1; // a stray byte counts as one character rather than stalling the count
    }
}

} // namespace

int TextWithCaptionSpeedParent::Utf16Length(std::string_view utf8) {
    int units = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t b = 0;
        int u = 0;
        Measure(static_cast<unsigned char>(utf8[i]), b, u);
        i += b;
        units += u;
    }
    return units;
}

size_t TextWithCaptionSpeedParent::Utf16Offset(std::string_view utf8, int count) {
    int units = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t b = 0;
        int u = 0;
        Measure(static_cast<unsigned char>(utf8[i]), b, u);
        // For a 1-byte letter followed by a 4-byte character, a count of 2 stops at byte 1 because
        // 1 + 2 exceeds it; a count of 3 gives byte 5.
        if (units + u > count) {
            break;
        }
        // A sequence cut short at the end of the text would step past it, and substr throws on a
        // start beyond the size.
        i = std::min(utf8.size(), i + b);
        units += u;
    }
    return i;
}

// The other overloads all end up here. Both checks come before the first assignment, so a throw
// here leaves a running reveal as it was.
void TextWithCaptionSpeedParent::BeginChangingCaption(const std::string& newText, Action callback) {
    if (!callback) {
        throw std::invalid_argument(
            "TextWithCaptionSpeedParent: the callback is empty; pass ActionExtensions::EmptyAction()");
    }
    RequireInterval(intervalForCharacterDisplay);
    currentText = newText;
    isChangingCaption = true;
    pendingCallback_ = std::move(callback);
    textLength = Utf16Length(currentText);
    timeUntilDisplay = intervalForCharacterDisplay * static_cast<float>(textLength);
    // Despite its name, timeElapsed holds the clock reading at the start; Update subtracts it from
    // the current one.
    timeElapsed = Time::RealtimeSinceStartup();
    // No count equals -1, so the first Update past the start frame writes the label even when it
    // reveals 0 units.
    lastUpdateCharacter = -1;
    startFrame_ = Time::FrameCount();
}

void TextWithCaptionSpeedParent::BeginChangingCaption(const std::string& newText, float interval,
                                                      Action callback) {
    // Checked before the field is written, so a NaN leaves the previous interval in place.
    RequireInterval(interval);
    intervalForCharacterDisplay = interval;
    BeginChangingCaption(newText, std::move(callback));
}

void TextWithCaptionSpeedParent::BeginChangingCaption(const std::string& newText, float interval) {
    BeginChangingCaption(newText, interval, ActionExtensions::EmptyAction());
}

void TextWithCaptionSpeedParent::BeginChangingCaption(float interval, Action callback) {
    BeginChangingCaption(std::string(text), interval, std::move(callback));
}

void TextWithCaptionSpeedParent::BeginChangingCaption(float interval) {
    BeginChangingCaption(std::string(text), interval, ActionExtensions::EmptyAction());
}

void TextWithCaptionSpeedParent::BeginChangingCaption(const std::string& newText) {
    BeginChangingCaption(newText, ActionExtensions::EmptyAction());
}

void TextWithCaptionSpeedParent::BeginChangingCaption(Action callback) {
    BeginChangingCaption(std::string(text), std::move(callback));
}

void TextWithCaptionSpeedParent::BeginChangingCaption() {
    BeginChangingCaption(std::string(text), ActionExtensions::EmptyAction());
}

void TextWithCaptionSpeedParent::ImmidiateEnd() {
    isChangingCaption = false;
    // Moved out and cleared before anything is called, so a listener or callback that begins a new
    // reveal keeps the callback it stores.
    Action callback = std::move(pendingCallback_);
    pendingCallback_ = nullptr;
    onEndChangingCaption.Invoke();
    if (callback) {
        callback();
    }
    text = currentText;
}

void TextWithCaptionSpeedParent::Update() {
    if (!isChangingCaption || Time::FrameCount() == startFrame_) {
        return;
    }
    // A zero reveal time (empty text, or no interval) is revealed whole at once.
    float p = 1;
    if (timeUntilDisplay > 0) {
        p = std::clamp((Time::RealtimeSinceStartup() - timeElapsed) / timeUntilDisplay, 0.0f, 1.0f);
    }
    // With 4 units at 0.5 s each the reveal takes 2 s; after 1 s p is 0.5 and n is 2. Truncation
    // means a unit shows once its full interval has passed.
    const int n = static_cast<int>(p * static_cast<float>(textLength));
    if (n == lastUpdateCharacter) {
        return;
    }
    UpdateText(currentText, n);
    // Stored before ImmidiateEnd, whose callbacks may start a new reveal and set this to -1.
    lastUpdateCharacter = n;
    if (n == textLength) {
        ImmidiateEnd();
    }
}

} // namespace pelto
