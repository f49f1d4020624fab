// SPDX-License-Identifier: GPL-3.0-or-later
// KeptPanel: the checks that let a panel drawn after the sprites stay on the target.
#include "sprite/KeptPanel.h"

#include <algorithm>

namespace vl::sprite {

namespace {

bool OverlapsAny(const std::vector<TRect>& rects, const std::vector<TRect>& areas) {
    return std::any_of(rects.begin(), rects.end(), [&areas](const TRect& r) {
        return std::any_of(areas.begin(), areas.end(),
                           [&r](const TRect& a) { return RectsOverlap(a, r); });
    });
}

} // namespace

void TKeptPanel::Claim(TSpriteEngine& engine, bool sameLook, const std::vector<TRect>& areas,
                       const TSprite* background) {
    target_ = engine.Target;
    areas_ = areas; // no allocation once it has room
    claimed_ = false;
    if (target_ == nullptr) return;
    if (target_ == leftOn_ && sameLook && areas_ == leftAreas_ &&
        target_->WriteCount() == writesAfter_ && clean_ && !engine.PaintsOver(areas_, background))
        // What the background would repaint inside the areas is the panel's own drawing.
        claimed_ = target_->ForgetDamage(graphics::TDamageReader::Background, areas_);
    if (claimed_ || target_ != leftOn_) return;
    // The panel is drawn anew: the background repaints where it was first, also where a
    // panel left for some pictures is no longer in its record.
    for (const TRect& r : leftAreas_) target_->AddDamage(graphics::TDamageReader::Background, r);
}

bool TKeptPanel::MustDraw() {
    if (target_ == nullptr) return true;
    const graphics::TDamage& under = target_->Damage(graphics::TDamageReader::Background);
    clean_ = !under.whole && !OverlapsAny(under.rects, areas_);
    if (!claimed_) return true;
    // Written over since the last picture: the background painted everything, or a sprite
    // came that the claim did not foresee (then the next picture repaints under it, as the
    // sprite's rectangle is in the background's record).
    const graphics::TDamage& picture = target_->Damage(graphics::TDamageReader::Present);
    return picture.whole || OverlapsAny(picture.rects, areas_);
}

void TKeptPanel::Done() {
    leftOn_ = target_;
    leftAreas_ = areas_;
    writesAfter_ = target_ != nullptr ? target_->WriteCount() : 0;
    target_ = nullptr;
}

} // namespace vl::sprite
