#pragma once

#include <QString>

// `value` with exactly one digit after the decimal point, rounded from its exact
// binary value with an exact half going to the even digit.
QString one_decimal(double value);
