/*
 * Carries settings and the data folder over from the former name, guarded by a flag kept in the
 * present settings. The overload without parameters opens both domains and passes them to the
 * other one, which does the work. Whatever already exists under the new name wins over the old.
 */
#include "app/Migration.h"

#include "platform/Defaults.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace Migration {

namespace {
const char kDoneFlag[] = "eskiAdTasindi";
}

const QStringList& keys()
{
    static const QStringList list = {
        "tanitimGoruldu", "panoDuraklat", "panoSinir", "uyanikEkran", "rafOtomatik",
        "rafDosyalari", "kayitKlasoru", "duzenleyiciAc", "guncellemeOtomatik",
    };
    return list;
}

void fromOldName(Defaults& standard, Defaults* former, const QString& dataRoot)
{
    if (standard.boolOr(kDoneFlag, false))
        return;
    // Set before anything is copied: an interrupted run is never repeated.
    standard.set(kDoneFlag, true);
    // With no former domain only the settings are skipped; the folder below is still moved.
    if (former) {
        for (const QString& key : keys()) {
            if (!standard.contains(key) && former->contains(key))
                standard.set(key, former->value(key));
        }
    }
    const QString oldFolder = dataRoot + QStringLiteral("/Tezgah");
    const QString newFolder = dataRoot + QStringLiteral("/Quillo");
    if (QFileInfo(oldFolder).isDir() && !QFileInfo::exists(newFolder))
        QDir().rename(oldFolder, newFolder);
}

void fromOldName()
{
    Defaults& standard = Defaults::standard();
    // Checked here as well, so that the former domain is not opened once the flag is set.
    if (standard.boolOr(kDoneFlag, false))
        return;
    Defaults former(QStringLiteral(QUILLO_FORMER_DOMAIN), {}, /*readOnly=*/true);
    fromOldName(standard, &former, Paths::dataRoot());
}

} // namespace Migration
