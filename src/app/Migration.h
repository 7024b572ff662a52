#pragma once

#include <QString>

class Defaults;

// The one-time move from the program's former name: its settings domain and
// its data folder "Tezgah". Runs once; every failure is ignored.
namespace Migration {

// The keys carried over, in order.
const QStringList& keys();

void fromOldName();
// The same against given domains and data root (for tests).
void fromOldName(Defaults& standard, Defaults* former, const QString& dataRoot);

} // namespace Migration
