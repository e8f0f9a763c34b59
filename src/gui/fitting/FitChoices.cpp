/*
 * Turns the core's key and text lists into combo boxes whose items show a translated text and
 * stand for a key.
 */
#include "gui/fitting/FitChoices.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/common/Language.h"
#include "gui/widgets/KVComb.h"

namespace rpgui {

TKVLookupComboBox* ChoiceCombo(QWidget* parent, const char* name,
                               const std::vector<rp::TDecomposeChoice>& choices,
                               const char* selected) {
    QStringList texts, keys;
    for (const auto& c : choices) {
        // A window's own choice (QT_TRANSLATE_NOOP("Choices", …)) or a text of the core's lists
        // (its catalogue).
        QString text = QCoreApplication::translate("Choices", c.text);
        // translate returns its source text when the "Choices" context has no entry, so an
        // unchanged text is looked up in the core's catalogue.
        if (text == QString::fromUtf8(c.text)) text = QString::fromStdString(rp::Tr(c.text));
        texts << text;
        keys << QString::fromUtf8(c.key);
    }
    return MakeChoiceCombo(parent, name, texts, keys, QString::fromUtf8(selected));
}

const std::vector<rp::TDecomposeChoice>& WindowWeights() {
    // Takes the first two entries by position, so the order of the core's list matters here.
    static const std::vector<rp::TDecomposeChoice> v(rp::DecomposeWeights().begin(),
                                                     rp::DecomposeWeights().begin() + 2);
    return v;
}

}  // namespace rpgui
