#pragma once

#include "Engine/Core/Event.h"
#include "Engine/UI/Text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pelto {

// A label that reveals a text character by character, one every `intervalForCharacterDisplay` seconds
// of the real clock (so it runs on while the game's time is stopped). Characters count as 16-bit units;
// one outside that plane counts two and appears whole with its second unit. The subclasses decide how
// the part not yet revealed is hidden. Nothing is written until the frame after the start.
class TextWithCaptionSpeedParent : public Text {
public:
    using Action = std::function<void()>;

    Event<> onEndChangingCaption;
    float intervalForCharacterDisplay = 0.05f;

    // Starts revealing `text` (a reveal under way starts over with it). `callback` runs once, when this
    // reveal ends; a reveal that is restarted before it ends drops it. A NaN interval, or an empty
    // callback, throws std::invalid_argument and changes nothing.
    void BeginChangingCaption(const std::string& text, Action callback);
    void BeginChangingCaption(const std::string& text, float interval, Action callback);
    void BeginChangingCaption(const std::string& text, float interval);
    void BeginChangingCaption(float interval, Action callback);
    void BeginChangingCaption(float interval);
    void BeginChangingCaption(const std::string& text);
    void BeginChangingCaption(Action callback);
    void BeginChangingCaption();

    // Ends the reveal now: raises onEndChangingCaption (and the reveal's callback) and shows the whole
    // text.
    void ImmidiateEnd();

    bool IsChangingCaption() const { return isChangingCaption; }
    float TimeUnitlDisplay() const { return timeUntilDisplay; }

    void Update() override;

    bool isChangingCaption = false;
    float timeUntilDisplay = 0;
    std::string currentText;
    float timeElapsed = 1;
    int lastUpdateCharacter = -1;
    int textLength = 0;

protected:
    // Writes the label's text for the first `displayCharacterCount` characters revealed.
    virtual void UpdateText(const std::string& currentText, int displayCharacterCount) = 0;

    // Length in 16-bit units of UTF-8 text, and the byte offset where the first `count` units end (a
    // character is never split: a count inside one stops before it).
    static int Utf16Length(std::string_view utf8);
    static size_t Utf16Offset(std::string_view utf8, int count);

private:
    Action pendingCallback_;
    int startFrame_ = -1;
};

} // namespace pelto
