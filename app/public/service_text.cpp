#include "public/service_text.h"

namespace ServiceText {

bool fits(const QString &text)
{
    // Only the length counts: measured without copying the text, however long it is.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    return end - begin < kLongText;
}

} // namespace ServiceText
