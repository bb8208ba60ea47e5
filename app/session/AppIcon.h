#pragma once

#include <QPixmap>

// The program's icon, drawn at any size: a teal badge with a locomotive wheel.
QPixmap ProgramIcon(int size);
