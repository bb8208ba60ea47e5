#pragma once

#include <QLatin1String>
#include <QString>

namespace modGeneral {

// The answer to a question box, or to the save-changes question. The boxes
// hand back the word of the pressed button; the code compares answers.
enum class Answer { Yes, No, Ok, Cancel };

// The answer that a box's button word stands for ("Yes", "No", "OK" or
// "Cancel"); a box offers no other word, and any other counts as Cancel.
inline Answer AnswerOf(const QString& word)
{
    if (word == QLatin1String("Yes"))
        return Answer::Yes;
    if (word == QLatin1String("No"))
        return Answer::No;
    if (word == QLatin1String("OK"))
        return Answer::Ok;
    return Answer::Cancel;
}

}  // namespace modGeneral
