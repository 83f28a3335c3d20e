#pragma once

#include <QString>

namespace marvu {

class UrlLauncher;

// Opens a link in the system's default program. Only https, http and mailto links go out: links come
// from backend content, and anything else (file:, custom schemes) could open or run local things.
// Answers whether the launcher opened it; failures write a debug line.
bool openExternalUrl(const QString &text, UrlLauncher &launcher);

// Whether openExternalUrl would hand the link on at all: a valid https, http or mailto link.
bool isOpenableExternalUrl(const QString &text);

}  // namespace marvu
