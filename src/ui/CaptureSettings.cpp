#include "ui/CaptureSettings.h"

#include "capture/Capture.h"
#include "language/Tr.h"
#include "platform/Defaults.h"
#include "theme/ElidedLabel.h"
#include "theme/Switch.h"
#include "theme/Text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

CaptureSettings::FolderChooser& folderChooser()
{
    static CaptureSettings::FolderChooser chooser;
    return chooser;
}

} // namespace

void CaptureSettings::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

CaptureSettings::CaptureSettings(QWidget* parent)
    : QWidget(parent)
    , m_folder(Capture::saveFolder())
{
    setObjectName(QStringLiteral("captureSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    column->addWidget(Theme::label(Tr::text("Görüntüler kopyalanır ve şu klasöre kaydedilir:"), 12.5,
                                   QFont::Normal, this));
    auto* folderRow = new QHBoxLayout;
    folderRow->setContentsMargins(0, 0, 0, 0);
    m_folderLabel = new ElidedLabel(m_folder, Qt::ElideMiddle, this);
    m_folderLabel->setObjectName(QStringLiteral("folderLabel"));
    m_folderLabel->setFont(Theme::monospaceFont(12));
    // A path reads left to right in every language.
    m_folderLabel->setLayoutDirection(Qt::LeftToRight);
    m_change = new QPushButton(Tr::text("Değiştir…"), this);
    m_change->setObjectName(QStringLiteral("changeFolderButton"));
    connect(m_change, &QPushButton::clicked, this, &CaptureSettings::chooseFolder);
    // The path at the leading edge (the right one in a right-to-left window),
    // the button at the trailing one; a long path gives up its middle.
    folderRow->addWidget(m_folderLabel);
    folderRow->addStretch(1);
    folderRow->addSpacing(8);
    folderRow->addWidget(m_change);
    column->addLayout(folderRow);

    m_editor = new Switch(Tr::text("Yakaladıktan sonra işaretleme penceresini aç"), this);
    m_editor->setObjectName(QStringLiteral("editorSwitch"));
    m_editor->setChecked(Capture::openEditor());
    connect(m_editor, &Switch::clicked, this,
            [](bool on) { Defaults::standard().set(QStringLiteral("duzenleyiciAc"), on); });
    column->addWidget(m_editor);
    column->addWidget(Theme::note(
        Tr::text("İşaretleme: ok, kutu, yazı ve bulanıklaştırma; görüntüyü ekrana iğneleme."), 11.5, this));
    column->addStretch(1);
}

void CaptureSettings::chooseFolder()
{
    QPointer<CaptureSettings> self(this);
    // The chooser opens where shots go now (Qt's own start would be the
    // program's working directory, whatever that happens to be), or in the
    // home folder while that folder does not exist.
    const QString start = QFileInfo(m_folder).isDir() ? m_folder : QDir::homePath();
    QString chosen;
    if (const FolderChooser& chooser = folderChooser())
        chosen = chooser(this, start);
    else
        chosen = QFileDialog::getExistingDirectory(this, QString(), start);
    // The chooser runs a loop of its own: the page may be gone by now.
    if (!self || chosen.isEmpty())
        return;
    Defaults::standard().set(QStringLiteral("kayitKlasoru"), chosen);
    m_folder = chosen;
    m_folderLabel->setText(chosen);
}
