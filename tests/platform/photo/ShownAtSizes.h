#pragma once

#include "platform/photo/PhotoReader.h"

#include "support/Photographs.h"

#include <gtest/gtest.h>

#include <initializer_list>

// The photograph read fitted in each box, as the list, the form and a viewer
// ask for it: at that size exactly, upright and whole.
inline void ExpectShownUprightInEach(const QString& path, QSize upright, std::initializer_list<QSize> boxes)
{
    for (const QSize box : boxes) {
        const QSize size = platform::photo::Within(upright, box);
        platform::photo::Problem problem = platform::photo::Problem::Unreadable;
        const QImage shown = platform::photo::Read(path, size, &problem);
        EXPECT_EQ(problem, platform::photo::Problem::None);
        EXPECT_EQ(shown.size(), size);
        EXPECT_TRUE(testsupport::ShowsQuarters(shown)) << "at " << size.width() << "x" << size.height();
    }
}
