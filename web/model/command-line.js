// A command line as a POSIX shell reads it back: each argument as it is
// where it holds only plain characters; else in single quotes, or, where it
// holds a single quote itself, in double quotes (with \ before $ ` " \);
// an empty one as ''.
export function shellQuote(arg) {
  if (/^[\w@%+=:,./-]+$/.test(arg)) return arg;
  if (!arg.includes("'")) return `'${arg}'`;
  return `"${arg.replace(/[$`"\\]/g, '\\$&')}"`;
}

export function commandLine(name, args) {
  return [name, ...args.map(shellQuote)].join(' ');
}
