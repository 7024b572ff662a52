#pragma once

#include "clipboard/ClipItem.h"

#include <QByteArray>
#include <QList>
#include <optional>

// A reader of the history file made for its one shape: an array of flat
// objects. It accepts exactly the JSON grammar (RFC 8259) and builds the
// entries as it goes, without an intermediate document, so a large history
// loads quickly. Keys it does not know are skipped whatever their value.
namespace HistoryJson {

// The entries, or empty when the text is no valid JSON array of valid
// entries (the rules of ClipItem::fromJson). Entries whose image file name is
// not one of ours are left out.
std::optional<QList<ClipItem>> parse(const QByteArray& json);

} // namespace HistoryJson
