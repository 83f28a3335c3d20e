/*
 * Supplies the fixed light and dark palettes and blends one palette into another, colour by
 * colour, through lerpColor. The blend is a new object, so neither source palette changes.
 */
#include "theme/app_palette.h"

#include <algorithm>

namespace marvu {

AppPalette AppPalette::light()
{
    AppPalette p;
    // This QColor constructor ignores the alpha bits of its QRgb, so six-digit values come out
    // opaque. The shadow needs the four-channel form to carry an alpha.
    p.brandDeep = QColor(QRgb(0x16307A));
    p.brand = QColor(QRgb(0x1565C0));
    p.brandAccent = QColor(QRgb(0x29B6F6));
    p.vipColor = QColor(QRgb(0xE0A100));
    p.svipColor = QColor(QRgb(0x16307A));
    p.success = QColor(QRgb(0x2E9E6B));
    p.warning = QColor(QRgb(0xE0A100));
    p.danger = QColor(QRgb(0xE2574C));
    p.divider = QColor(QRgb(0xE3E7EC));
    p.shadow = QColor(0, 0, 0, 0x0F);
    return p;
}

AppPalette AppPalette::dark()
{
    AppPalette p;
    p.brandDeep = QColor(QRgb(0x16307A));
    p.brand = QColor(QRgb(0x4FAFF0));
    p.brandAccent = QColor(QRgb(0x29B6F6));
    p.vipColor = QColor(QRgb(0xCBA85A));
    p.svipColor = QColor(QRgb(0x5C7CD6));
    p.success = QColor(QRgb(0x4ECB8E));
    p.warning = QColor(QRgb(0xF1B53A));
    p.danger = QColor(QRgb(0xEF7167));
    p.divider = QColor(QRgb(0x20283A));
    p.shadow = QColor(0, 0, 0, 0);
    return p;
}

std::shared_ptr<const ThemeExtension> AppPalette::lerp(const ThemeExtension *other, double t) const
{
    // The cast gives null for a null pointer as well as for another extension type; either way the
    // result is a copy of this palette, even at t = 1.
    const auto *to = dynamic_cast<const AppPalette *>(other);
    if (!to)
        return std::make_shared<AppPalette>(*this);
    auto blended = std::make_shared<AppPalette>();
    blended->brandDeep = lerpColor(brandDeep, to->brandDeep, t);
    blended->brand = lerpColor(brand, to->brand, t);
    blended->brandAccent = lerpColor(brandAccent, to->brandAccent, t);
    blended->vipColor = lerpColor(vipColor, to->vipColor, t);
    blended->svipColor = lerpColor(svipColor, to->svipColor, t);
    blended->success = lerpColor(success, to->success, t);
    blended->warning = lerpColor(warning, to->warning, t);
    blended->danger = lerpColor(danger, to->danger, t);
    blended->divider = lerpColor(divider, to->divider, t);
    blended->shadow = lerpColor(shadow, to->shadow, t);
    return blended;
}

bool AppPalette::operator==(const AppPalette &other) const
{
    // A colour added to the palette must join this chain and lerp: left out here, palettes
    // differing only in it compare equal; left out there, the blend holds an invalid QColor.
    return brandDeep == other.brandDeep && brand == other.brand && brandAccent == other.brandAccent
        && vipColor == other.vipColor && svipColor == other.svipColor && success == other.success
        && warning == other.warning && danger == other.danger && divider == other.divider
        && shadow == other.shadow;
}

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    const auto channel = [t](int from, int to) {
        // From 21 to 79 at t = 0.25 gives 35.5, cut to 35. A t outside 0 to 1 extrapolates, so t =
        // -1 gives -37, clamped to 0.
        return std::clamp(static_cast<int>(from + (to - from) * t), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

}  // namespace marvu
