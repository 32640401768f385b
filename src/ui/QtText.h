#pragma once

#include <string>

#include <QString>

namespace dravik {

// The core's path of a path the toolkit gives: the file system's bytes, or UTF-8 with
// backslashes on Windows.
std::string ToPath(const QString& path);
// The toolkit's path of a path of the core.
QString FromPath(const std::string& path);

// The text with each CR LF and each lone CR made a line feed, the toolkit's line break.
QString WithLineFeeds(const QString& text);

}  // namespace dravik
