// RailkeepLister: the look-up table editor library. Its classes and windows live beside this file.
