// A typed performance, any text: the reading never crashes, gives a finite number or
// none, and treats "." and "," alike.
#include <QString>

#include <cmath>
#include <cstdlib>

#include "evaluation/evaluation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<double> value = Evaluation::parsePerformance(typed);
    if (value && !std::isfinite(*value))
        std::abort();

    QString swapped = typed;
    for (QChar &c : swapped) {
        if (c == u'.')
            c = u',';
        else if (c == u',')
            c = u'.';
    }
    const std::optional<double> other = Evaluation::parsePerformance(swapped);
    if (value.has_value() != other.has_value() || (value && *value != *other))
        std::abort();
    return 0;
}
