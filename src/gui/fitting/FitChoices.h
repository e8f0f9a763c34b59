#pragma once
// The choosers of the fitting windows' option pages (method, shape, background, weights),
// made from the core's lists of keys and texts.
#include <vector>

#include "core/fitting/DecomposeFit.h"

class QWidget;

namespace rpgui {

class TKVLookupComboBox;

// A drop-down lookup combo box of `choices` (items the texts, values the keys) with the key
// `selected` chosen (MakeChoiceCombo over the core's list).
TKVLookupComboBox* ChoiceCombo(QWidget* parent, const char* name,
                               const std::vector<rp::TDecomposeChoice>& choices,
                               const char* selected);

// The weights a window offers: σ = 1 and σ = √y (the program's arrays carry no deviations
// of their own, so "from the file" is the command-line tool's).
const std::vector<rp::TDecomposeChoice>& WindowWeights();

}  // namespace rpgui
