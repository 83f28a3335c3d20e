#include "theme/status_text_colors.h"

#include "theme/app_palette.h"

namespace marvu {

namespace {

// Dark enough for 4.5:1 on both the danger and the success fill of either theme.
const QColor onDangerFill(QRgb(0x3A0C08));
const QColor onSuccessFill(QRgb(0x03261A));

}  // namespace

StatusTextColors StatusTextColors::light()
{
    StatusTextColors c;
    c.danger = QColor(QRgb(0xAB2B20));
    c.success = QColor(QRgb(0x1A6B47));
    c.warning = QColor(QRgb(0x7A5800));
    c.vip = QColor(QRgb(0x7A5800));
    c.svip = AppPalette::light().svipColor;
    c.accent = QColor(QRgb(0x0A628C));
    c.onDanger = onDangerFill;
    c.onSuccess = onSuccessFill;
    return c;
}

StatusTextColors StatusTextColors::dark()
{
    // On the dark surfaces the palette's own hues already read well, except the SVIP blue.
    const AppPalette palette = AppPalette::dark();
    StatusTextColors c;
    c.danger = palette.danger;
    c.success = palette.success;
    c.warning = palette.warning;
    c.vip = palette.vipColor;
    c.svip = QColor(QRgb(0x8CA3E6));
    c.accent = palette.brandAccent;
    c.onDanger = onDangerFill;
    c.onSuccess = onSuccessFill;
    return c;
}

StatusTextColors lerpStatusTextColors(const StatusTextColors &a, const StatusTextColors &b, double t)
{
    StatusTextColors c;
    c.danger = lerpColor(a.danger, b.danger, t);
    c.success = lerpColor(a.success, b.success, t);
    c.warning = lerpColor(a.warning, b.warning, t);
    c.vip = lerpColor(a.vip, b.vip, t);
    c.svip = lerpColor(a.svip, b.svip, t);
    c.accent = lerpColor(a.accent, b.accent, t);
    c.onDanger = lerpColor(a.onDanger, b.onDanger, t);
    c.onSuccess = lerpColor(a.onSuccess, b.onSuccess, t);
    return c;
}

}  // namespace marvu
