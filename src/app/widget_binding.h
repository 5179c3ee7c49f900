#pragma once

#include "app/bound_value.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

// Each binder shows the value now and keeps the widget and the value in step.
void bind(TextVar& var, QLineEdit* entry);
void bind(TextVar& var, QLabel* label);
void bind(TextVar& var, QComboBox* combo);
void bind(FlagVar& var, QCheckBox* box);
void bind(NumberVar& var, QProgressBar* bar);
