# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# The daylight saving rule table, written once in data/dls-rules.tsv: tools/dls-rules-block turns
# it into the rows that src/core/dls/DLSRules.cpp includes (DLSRuleTable.inc), in the build tree
# of the target that compiles DLSRules.cpp.
function(meridel_dls_rule_table target root)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(tsv ${root}/data/dls-rules.tsv)
  set(inc ${CMAKE_CURRENT_BINARY_DIR}/DLSRuleTable.inc)
  add_custom_command(
    OUTPUT ${inc}
    COMMAND Python3::Interpreter ${root}/tools/dls-rules-block ${tsv} ${inc}
    DEPENDS ${tsv} ${root}/tools/dls-rules-block ${root}/tools/airports/dls_rules.py
            ${root}/tools/airports/blocks.py
    COMMENT "Building the daylight saving rule table from data/dls-rules.tsv"
    VERBATIM)
  target_sources(${target} PRIVATE ${inc})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
