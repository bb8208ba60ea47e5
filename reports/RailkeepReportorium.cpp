// RailkeepReportorium: the report studio library. Its classes and layouts live beside this file.
