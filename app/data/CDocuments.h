#pragma once

#include "data/CDocument.h"

// The documents of one item.
class CDocuments : public MediaFileList<CDocument> { };
