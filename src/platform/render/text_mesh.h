// TextMesh: a text label in the world, drawn facing the camera at its object's position (names
// over heads, damage numbers, signs).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/math.h"
#include "platform/render/text_anchor.h"

namespace vp {

class TextMesh : public Component {
public:
    // Leaves the list of live labels.
    ~TextMesh() override;

    std::string text;                             // what is shown; empty draws nothing
    float fontSize = 0.5f;                        // height of one line in world units
    Color color{1, 1, 1, 1};
    TextAnchor anchor = TextAnchor::MiddleCenter; // which point of the text sits on the object

    // Whether the label is drawn: live, with a text and a positive size.
    bool isVisible() const { return live() && !text.empty() && fontSize > 0; }

    // Every live label, in the order they came on (the window draws from it each frame).
    static LiveList<TextMesh>::Walk liveLabels();

protected:
    void liveChanged(bool nowLive) override;

private:
    LiveSlot liveSlot_;  // its place among the live labels
};

}  // namespace vp
