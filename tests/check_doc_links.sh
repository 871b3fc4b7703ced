#!/bin/sh
# Checks that every relative link of a markdown document names a file or
# directory that exists in the source tree, relative to the document (a
# link's #anchor is not checked; links with a scheme, such as https:, are
# left alone).
# Usage: check_doc_links.sh DOCUMENT...
status=0
for doc in "$@"; do
  base=$(dirname "$doc")
  # Every ](TARGET) of the document, outside code spans and fences alike: a
  # dead link is as wrong in an example as in the text.
  targets=$(grep -o '\]([^)]*)' "$doc" | sed 's/^](//; s/)$//; s/#.*//' | grep -v '^$' |
    grep -Ev '^[a-z][a-z0-9+.-]*:') || targets=
  for target in $targets; do
    if [ ! -e "$base/$target" ]; then
      echo "$doc: a link to $target, which does not exist in the source tree"
      status=1
    fi
  done
done
exit $status
