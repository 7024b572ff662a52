/*
 * Builds the settings row in which the interface language is picked, and carries a pick through to
 * a restart. A pick from the list and a call to choose() take the same path: the code is stored
 * through AppLanguage::set(), then a signal brings up the question, and only a yes there restarts
 * the program.
 */
#include "language/LanguagePicker.h"

#include "language/AppLanguage.h"
#include "language/Tr.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

LanguagePicker::LanguagePicker(QWidget* parent)
    : QWidget(parent)
    , m_code(AppLanguage::chosen())
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(labelText(Tr::text("Dil")), this);
    m_combo = new QComboBox(this);
    m_combo->addItem(Tr::text("Sistem dili"), QString());
    m_combo->insertSeparator(1);
    for (const AppLanguage::Language& language : AppLanguage::languages())
        m_combo->addItem(language.name, language.code);
    // findData() gives -1 for a stored code that the list doesn't hold; qMax() turns that into row
    // 0, the system language.
    m_combo->setCurrentIndex(qMax(0, m_combo->findData(m_code)));
    // The choices right after the label, filling the rest of the row (the
    // settings page holds the row to 320 points), so the list never floats
    // halfway along it.
    layout->setSpacing(8);
    layout->addWidget(m_label);
    layout->addWidget(m_combo, 1);
    // activated comes only from a user's pick, so the setCurrentIndex() in choose() doesn't lead
    // back here and ask twice.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        choose(m_combo->itemData(index).toString());
    });
    // Queued, so that the modal box opens after the combo box's handler has returned and not
    // inside it.
    connect(this, &LanguagePicker::restartQuestionRequested, this, &LanguagePicker::askToRestart,
            Qt::QueuedConnection);
}

QString LanguagePicker::labelText(const QString& localisedDil)
{
    if (localisedDil == QLatin1String("Language"))
        return localisedDil;
    return localisedDil + QStringLiteral(" / Language");
}

void LanguagePicker::choose(const QString& code)
{
    m_code = code;
    const int index = m_combo->findData(code);
    if (index >= 0 && m_combo->currentIndex() != index)
        m_combo->setCurrentIndex(index);
    AppLanguage::set(code);
    emit restartQuestionRequested();
}

void LanguagePicker::askToRestart()
{
    QMessageBox box(this);
    box.setText(Tr::text("Dil değişikliği için Quillo yeniden açılmalı."));
    QPushButton* now = box.addButton(Tr::text("Şimdi Yeniden Aç"), QMessageBox::AcceptRole);
    box.addButton(Tr::text("Sonra"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == now)
        AppLanguage::relaunch();
}
