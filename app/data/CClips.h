#pragma once

#include "data/CClip.h"

// The clips of one item.
class CClips : public MediaFileList<CClip> { };
