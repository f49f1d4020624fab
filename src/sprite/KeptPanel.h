// SPDX-License-Identifier: GPL-3.0-or-later
// KeptPanel: something drawn over an engine's picture after its sprites (a game's
// counters) that stays on the target from one picture to the next while it shows the same
// and nothing is drawn under or over it. Then the background does not repaint under it,
// the panel is not drawn again, and the window does not compare its pixels: a panel that
// changes a few times a minute costs nothing in between.
//
// For each picture, in this order:
//     panel.Claim(engine, sameLook, areas, background);  // before engine.DrawAll()
//     engine.DrawAll();
//     if (panel.MustDraw()) { ...draw it, writing only inside `areas`... }
//     panel.Done();
//
// Why the pixels can stay: the panel is drawn last, so after it (a) its areas hold exactly
// what it drew over what lay under it. The next picture leaves them alone when (b) the
// look is the same, (c) nothing was written on the target since (its count of writes), (d)
// nothing but the panel itself had been drawn over the areas since the background's last
// paint (else the background must repaint there and the panel be drawn over it again), and
// (e) no sprite will paint over them in this pass (a sprite drawn over the old panel would
// have the panel drawn over it twice). The background's record of what was drawn over it
// then holds, inside the areas, only the panel's own rectangles: they are taken out. If
// the background paints everything anyway (the field scrolled), the picture's record shows
// it and the panel is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/DirectDrawSurface.h"
#include "sprite/SpriteEngine.h"

namespace vl::sprite {

class TKeptPanel {
public:
    // Before the draw pass. `sameLook`: everything the panel's pixels follow from (its
    // texts, sizes, places, pictures) is as at the last Claim; `areas` bound every write it
    // will make; `background` is the engine's background that repaints only what was drawn
    // over it (null: none).
    void Claim(TSpriteEngine& engine, bool sameLook, const std::vector<TRect>& areas,
               const TSprite* background);
    // After the draw pass: false when the panel's last pixels are still on the target as
    // they must be; true when it has to be drawn now.
    bool MustDraw();
    // After the panel was drawn (or left).
    void Done();

private:
    graphics::TDirectDrawSurface* target_ = nullptr; // this picture's
    std::vector<TRect> areas_;
    bool claimed_ = false;
    bool clean_ = false; // (d), taken before the panel was drawn or left

    // What was left on the target at the last Done.
    graphics::TDirectDrawSurface* leftOn_ = nullptr;
    std::vector<TRect> leftAreas_;
    uint64_t writesAfter_ = 0;
};

} // namespace vl::sprite
