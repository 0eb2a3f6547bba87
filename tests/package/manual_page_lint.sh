#!/usr/bin/env bash
# The manual page as the build makes it: groff, warning about everything, and mandoc's lint,
# down to matters of style, find nothing to say.
# usage: manual_page_lint.sh PAGE
set -u
page=$1
failures=0
if ! groff_says=$(groff -man -ww -z "$page" 2>&1) || [ -n "$groff_says" ]; then
    echo "FAIL: groff -man -ww -z: $groff_says"
    failures=1
fi
if ! mandoc_says=$(mandoc -T lint -W style "$page" 2>&1) || [ -n "$mandoc_says" ]; then
    echo "FAIL: mandoc -T lint: $mandoc_says"
    failures=1
fi
exit $failures
