# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""The airport data tools: tools/build-airports (the table, its zones, positions and audit),
tools/check-airport-clocks, and the build's block writers (tools/*-block).

The modules that the build's block writers import (blocks, dls_rules) use nothing beyond
Python's standard library; the table's generator also needs networkx (assignment)."""
