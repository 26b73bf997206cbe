# Doxygen's input filter for the public headers: their plain // comments,
# written to be read in the header as zlib.h's are, become the reference's
# text without any markup in the headers themselves.
#  - the comment at the top of a header describes the file;
#  - a run of comment lines describes the declaration below it;
#  - a comment after code on its line, with the comment lines indented
#    under it that follow, describes that line's declaration.
#  - lines indented under the text (tables of return values, cases) keep
#    their layout, as preformatted text.
# Characters Doxygen would take for commands or tags are escaped.  Every
# line stays on its line, so warnings name the header's own line numbers.
function escape(text) {
  gsub(/\\/, "\\\\\\\\", text)
  gsub(/@/, "\\@", text)
  gsub(/</, "\\<", text)
  gsub(/>/, "\\>", text)
  gsub(/&/, "\\&", text)
  return text
}
# Prints the run of comment lines held as one Javadoc block.  A table
# opens at the end of the line above it, so that its first row starts a
# line of its own.
function flush(   i, table) {
  for (i = 1; i <= count; i++) {
    table[i] = texts[i] ~ /^  /
    outs[i] = table[i] ? texts[i] : escape(texts[i])
  }
  for (i = 1; i <= count; i++) {
    if (table[i] && (i == 1 || !table[i - 1])) {
      if (i == 1) outs[i] = "\\verbatim" outs[i]
      else outs[i - 1] = outs[i - 1] " \\verbatim"
    }
    if (table[i] && (i == count || !table[i + 1])) outs[i] = outs[i] "\\endverbatim"
  }
  for (i = 1; i <= count; i++) {
    out = indents[i] (i == 1 ? "/** " : "    ") outs[i]
    if (i == count) out = out (file_block ? " \\file */" : " */")
    print out
  }
  count = 0
}
# A comment after code opens a block that its continuation lines extend; the
# last line printed is held until the next shows whether the block goes on.
function close_trailing() {
  if (trailing) print held " */"
  trailing = 0
}
BEGIN { at_top = 1; trailing = 0; count = 0 }
{
  line = $0
  match(line, /^[ \t]*/)
  indent = substr(line, 1, RLENGTH)
  rest = substr(line, RLENGTH + 1)
  if (rest ~ /^\/\//) {
    sub(/^\/\/ ?/, "", rest)
    if (trailing && length(indent) > code_indent) {
      print held
      held = indent escape(rest)
      next
    }
    close_trailing()
    if (count == 0) file_block = at_top
    count++
    indents[count] = indent
    texts[count] = rest
    next
  }
  flush()
  close_trailing()
  if (rest != "") at_top = 0
  if (match(line, /[^ \t][ \t]+\/\/ /)) {
    code_indent = length(indent)
    held = substr(line, 1, RSTART) " /**< " escape(substr(line, RSTART + RLENGTH))
    trailing = 1
    next
  }
  print line
}
END { flush(); close_trailing() }
