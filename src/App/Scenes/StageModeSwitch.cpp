/*
 * Saves a chosen stage mode, asks for it and loads the Main scene again, and builds the pager that
 * offers the choice. A page change in the pager, or a call to Switch, ends in SwitchTo, which
 * leaves the mode's name in `requested` before asking for the load. TakeRequest hands that name
 * over once. The code here only reads `current`, `other` and `modes`, so they must be filled
 * before Switch or AddPager is called.
 */
#include "App/Scenes/StageModeSwitch.h"

#include "App/Scenes/InterfaceBuilder.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/GridLayoutGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Game/Stage/StageModeSetting.h"
#include "Lib/UI/PageScrollRect.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace pelto {

StageModeSwitch& StageModeSwitch::Of(Engine& engine) {
    return engine.Subsystem<StageModeSwitch>();
}

void StageModeSwitch::Switch() {
    SwitchTo(other);
}

void StageModeSwitch::SwitchTo(const std::string& mode) {
    // `other` is empty when there is no second mode, so this test also covers Switch, which passes
    // it on unchecked. Choosing the current mode returns before anything is saved or loaded.
    if (mode.empty() || mode == current) {
        return;
    }
    try {
        StageModeSetting::Save(mode);
    } catch (const std::exception& e) {
        // The switch still happens for this run; only the next start forgets it.
        Log::Errorf("the stage mode '{}' could not be stored: {}", mode, e.what());
    }
    Log::Infof("switching to the {} stage", mode);
    // Set before the load is asked for, so the name is already there when the load takes it.
    requested = mode;
    SceneManager::LoadScene("Main");
}

std::string StageModeSwitch::TakeRequest() {
    std::string taken;
    // Swapping with an empty local clears the member in the same step: a second call returns an
    // empty string until SwitchTo sets a new request.
    taken.swap(requested);
    return taken;
}

namespace {

std::string Upper(std::string name) {
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return name;
}

// Builds one square button beside the pager. The label is found again by the name given to
// MakeButton, `name` plus "Label", so the two strings must stay the same for the recolouring to
// reach it.
Button& StepButton(const char* name, Transform& parent, const char* text, Vector2 anchor, Vector2 offset,
                   float side, int fontSize, Color color, Color textColor) {
    Button& b = InterfaceBuilder::MakeButton(name, std::string(name) + "Label", parent, text, color, anchor,
                                             Vector2(side, side), fontSize);
    b.GetComponent<RectTransform>()->anchoredPosition = offset;
    b.GetComponent<Image>()->sprite = InterfaceBuilder::Disc("StageModeStep", Color::White(), Color::White());
    b.transform().Find(std::string(name) + "Label")->gameObject().GetComponent<Text>()->color = textColor;
    return b;
}

} // namespace

PageScrollRect* StageModeSwitch::AddPager(Transform& parent, Vector2 anchor, Vector2 size, int fontSize,
                                          Color color, Color textColor) {
    const StageModeSwitch& modes = Of(Engine::Current());
    // A copy, which the page handler below captures too: page numbers keep matching the pages
    // built here even when `modes` is filled anew by a later load.
    const std::vector<Choice> choices = modes.modes;
    if (choices.size() < 2) {
        return nullptr;
    }
    size_t at = 0;
    while (at < choices.size() && choices[at].name != modes.current) {
        ++at;
    }
    // The search ends at size() when the current mode is not in the list; with three modes that is
    // 3, cut here to 2, the last page. At least two choices exist by now, so the subtraction
    // cannot wrap.
    at = std::min(at, choices.size() - 1);

    // The view: the mode colour behind the pages, which show only inside it.
    SceneObject& view = SceneObject::Create("StageModePager", &parent);
    InterfaceBuilder::Place(view, anchor, size);
    InterfaceBuilder::Picture(view, color, InterfaceBuilder::PillSprite(), true);
    view.AddComponent<RectMask2D>();
    PageScrollRect& pager = view.AddComponent<PageScrollRect>();
    pager.vertical = false;

    SceneObject& content = SceneObject::Create("Pages", &view.transform());
    RectTransform& strip = content.AddComponent<RectTransform>();
    // Anchor and pivot sit at the middle of the view's left edge, so x = 0 shows the first page
    // and each further page is one view width to the left. With pages 400 wide, page 2 stands at x
    // = -800.
    strip.anchorMin = strip.anchorMax = strip.pivot = Vector2(0, 0.5f);
    strip.sizeDelta = Vector2(size.x * static_cast<float>(choices.size()), size.y);
    GridLayoutGroup& grid = content.AddComponent<GridLayoutGroup>();
    grid.cellSize = size;
    // A single row keeps the pages in the order of `choices`, which the handler relies on when it
    // uses the page number as an index.
    grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid.constraintCount = 1;
    content.AddComponent<ContentSizeFitter>().horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    const float inset = size.y * 0.1f;
    for (const Choice& choice : choices) {
        SceneObject& page = SceneObject::Create("Page_" + choice.name, &content.transform());
        page.AddComponent<RectTransform>();
        if (choice.picture) {
            SceneObject& picture = SceneObject::Create("Picture", &page.transform());
            // Positions count from the page's centre. For a 400 by 100 page the inset is 10 and
            // the picture 130 by 80, centred at -200 + 10 + 65 = -125, so it spans -190 to -60.
            InterfaceBuilder::Place(picture, Vector2(0.5f, 0.5f), Vector2(size.y * 1.3f, size.y - 2 * inset),
                                    Vector2(-size.x * 0.5f + inset + size.y * 0.65f, 0));
            InterfaceBuilder::Picture(picture, Color::White(), choice.picture());
        }
        SceneObject& label = SceneObject::Create("Name", &page.transform());
        // The room the picture takes up, or 0 so that a name alone is centred on the page. In the
        // 400 by 100 example it is 20 + 130 = 150: the name is 240 wide, centred at 75, and spans
        // -45 to 195.
        const float left = choice.picture ? inset * 2 + size.y * 1.3f : 0;
        InterfaceBuilder::Place(label, Vector2(0.5f, 0.5f), Vector2(size.x - left - inset, size.y),
                                Vector2(left * 0.5f, 0));
        InterfaceBuilder::Label(label, "<b>" + Upper(choice.name) + "</b>", fontSize, textColor);
    }
    pager.content = &strip;
    // Stands on the current mode from the first frame, without settling there.
    strip.anchoredPosition.x = -size.x * static_cast<float>(at);
    pager.prevPageIndex = pager.prevPageIndexLate = static_cast<int>(at);

    const float side = size.y * 0.5f;
    // Distance between the centres of the view and a button: half of each plus a gap of 12. A 400
    // by 100 view has buttons of 50, so they stand at 200 + 25 + 12 = 237 on either side.
    const Vector2 beside(size.x * 0.5f + side * 0.5f + 12, 0);
    Button& prev = StepButton("StageModePrev", parent, "<", anchor, Vector2(-beside.x, 0), side, fontSize,
                              color, textColor);
    Button& next = StepButton("StageModeNext", parent, ">", anchor, beside, side, fontSize, color, textColor);
    // Inactive when the pager starts on the last page: with two modes and `at` = 1 the test is 2 <
    // 2.
    next.gameObject().SetActive(at + 1 < choices.size());
    pager.prevButton = &prev;
    pager.nextButton = &next;
    // The page reached is the mode chosen. The scene is loaded again then: the handler reads the
    // engine's switch at that moment, not one captured now.
    pager.onPageChanged.AddListener([names = choices](int page) {
        // A page number outside the captured list is ignored. Coming to rest on the current mode's
        // page does reach SwitchTo, but returns there without a reload.
        if (page >= 0 && static_cast<size_t>(page) < names.size()) {
            Of(Engine::Current()).SwitchTo(names[static_cast<size_t>(page)].name);
        }
    });
    return &pager;
}

} // namespace pelto
