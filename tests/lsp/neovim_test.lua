-- relcalc-lsp driven by Neovim's own client, as an editor user meets it:
-- each input opened in a buffer, its diagnostics compared with relcalc
-- --check's, then hover, definition, references, completion and a quick fix
-- asked for on a document with findings, and the diagnostics followed
-- through edits of the buffer. Run by neovim_test.sh, which sets
-- RELCALC_LSP, RELCALC, WORK and INPUTS (a file listing the inputs).
local lsp_binary = os.getenv('RELCALC_LSP')
local relcalc = os.getenv('RELCALC')
local work = os.getenv('WORK')
local failures = 0

local function check(ok, what)
  if not ok then
    failures = failures + 1
    io.stderr:write('FAIL: ' .. what .. '\n')
  end
end

-- The times each document's diagnostics were published, by URI.
local published = {}
local handlers = {
  ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
    vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
    published[result.uri] = (published[result.uri] or 0) + 1
  end,
}
local client = vim.lsp.start_client({
  cmd = { lsp_binary },
  name = 'relcalc',
  root_dir = work,
  handlers = handlers,
})
check(client ~= nil, 'the client starts the server')

-- Waits for the diagnostics of the current buffer to be published after
-- `before` publications of it.
local function wait_published(before)
  local uri = vim.uri_from_bufnr(0)
  return vim.wait(10000, function() return (published[uri] or 0) > before end, 10)
end

-- The diagnostics of the text as relcalc --check prints them for `path`.
local function as_check_output(path)
  local text = {}
  local more = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do
    local lsp = d.user_data and d.user_data.lsp or {}
    if d.source == 'relcalc' then
      if d.severity == vim.diagnostic.severity.INFO then
        table.insert(more, d.message .. ' [-W' .. lsp.code .. ']\n')
      else
        table.insert(text, string.format('%s:%d:%d: warning: %s\n', path, d.lnum + 1, d.col + 1,
          (d.message:gsub('\n', ' [-W' .. lsp.code .. ']\n', 1))))
        if not d.message:find('\n') then text[#text] = text[#text]:gsub('\n$', ' [-W' .. lsp.code .. ']\n') end
      end
    end
  end
  return table.concat(text) .. table.concat(more)
end

-- Opens `path` in a buffer of its own, attached to the server, and waits for
-- its diagnostics.
local function open(path)
  vim.cmd('edit! ' .. vim.fn.fnameescape(path))
  local uri = vim.uri_from_bufnr(0)
  local before = published[uri] or 0
  vim.lsp.buf_attach_client(0, client)
  check(wait_published(before), 'diagnostics published for ' .. path)
end

-- The answer of the server to `method` at line `row` (from 1), byte `col`
-- (from 0) of the current buffer.
local function ask(method, row, col, extra)
  vim.api.nvim_win_set_cursor(0, { row, col })
  local params = vim.lsp.util.make_position_params()
  for k, v in pairs(extra or {}) do params[k] = v end
  local answers = vim.lsp.buf_request_sync(0, method, params, 5000) or {}
  return answers[client] and answers[client].result
end

-- Every input: the diagnostics equal relcalc --check's.
for path in io.lines(os.getenv('INPUTS')) do
  open(path)
  local expected = vim.fn.system({ relcalc, '--check', path })
  local got = as_check_output(path)
  check(got == expected, 'diagnostics of ' .. path .. ':\n' .. got .. '--- relcalc --check:\n' .. expected)
end

-- A document with findings, in UTF-8 beyond ASCII.
local path = work .. '/typos.txt'
vim.fn.writefile({
  'old(N,É)<-pesron(N,A),A>40,N=Oslo',
  'kid(C)<-parent(P,C)',
  '',
  'parent(parent, child)',
  "'ann','bob'",
  '',
  'person(name, age)',
  "'ann',70",
}, path)
open(path)
check(as_check_output(path) == vim.fn.system({ relcalc, '--check', path }), 'diagnostics of typos.txt')

local hover = ask('textDocument/hover', 2, 10)
check(hover and hover.contents.value:find('parent%(parent, child%)') ~= nil, 'hover on a table')
local on_a = ask('textDocument/hover', 1, 23)
check(on_a and on_a.contents.value:find('compares as numbers') ~= nil, 'hover on a condition')

local definition = ask('textDocument/definition', 2, 10)
local target = definition and (definition[1] or definition)
check(target and target.range.start.line == 3, 'definition of parent is its block')

local references = ask('textDocument/references', 2, 4, { context = { includeDeclaration = true } })
check(references and #references == 2, 'references of C in its rule')

local completion = ask('textDocument/completion', 2, 8)
local labels = {}
for _, item in ipairs(completion and (completion.items or completion) or {}) do labels[item.label] = item end
check(labels.person and labels.person.insertText == 'person(${1:Name},${2:Age})', 'completion of person')

-- The quick fix for the misspelt table, applied to the buffer, and the
-- diagnostics that follow the edit.
local actions = vim.lsp.buf_request_sync(0, 'textDocument/codeAction', {
  textDocument = { uri = vim.uri_from_bufnr(0) },
  range = { start = { line = 0, character = 0 }, ['end'] = { line = 0, character = 0 } },
  context = { diagnostics = {} },
}, 5000)
local fix
for _, action in ipairs(actions and actions[client] and actions[client].result or {}) do
  if action.title == 'Change to person' then fix = action end
end
check(fix ~= nil, 'a quick fix changes pesron to person')
if fix then
  local before = published[vim.uri_from_bufnr(0)] or 0
  vim.lsp.util.apply_workspace_edit(fix.edit, 'utf-16')
  check(wait_published(before), 'diagnostics after the quick fix')
  check(vim.api.nvim_buf_get_lines(0, 0, 1, false)[1] == 'old(N,É)<-person(N,A),A>40,N=Oslo', 'the fix edited line 1')
end

-- Edits of the buffer: the diagnostics are those of the text as edited.
for _, edit in ipairs({
  function() vim.api.nvim_buf_set_text(0, 1, 0, 1, 3, { 'child' }) end,
  function() vim.api.nvim_buf_set_lines(0, 2, 2, false, { 'x(A)<-nothing(A)' }) end,
  function() vim.api.nvim_buf_set_lines(0, 0, 1, false, {}) end,
}) do
  local before = published[vim.uri_from_bufnr(0)] or 0
  edit()
  check(wait_published(before), 'diagnostics after an edit')
  vim.fn.writefile(vim.api.nvim_buf_get_lines(0, 0, -1, false), path)
  local expected = vim.fn.system({ relcalc, '--check', path })
  local got = as_check_output(path)
  check(got == expected, 'diagnostics after an edit:\n' .. got .. '--- relcalc --check:\n' .. expected)
end

vim.lsp.stop_client(client)
vim.wait(5000, function() return vim.lsp.get_client_by_id(client) == nil end, 10)
if failures > 0 then
  io.stderr:write(failures .. ' checks failed\n')
  vim.cmd('cquit 1')
end
io.stdout:write('neovim test: every check passed\n')
vim.cmd('qall!')
