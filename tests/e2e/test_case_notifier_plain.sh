#!/usr/bin/env bash
# The case and notifier test on a desktop without a compositing manager, where the per-pixel windows fall
# back to a mask.
# Usage: bash tests/e2e/test_case_notifier_plain.sh [build dir]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec bash "$here/test_case_notifier.sh" "${1:-}" --no-compositor
