// The current folder on the page: its files (each to download or remove),
// a file of the learner's own put in under a name the viewer reads, the
// folder emptied, and beneath it what was done (with its Undo while nothing
// else changed the folder since), what the browser's storage keeps, and
// what it refused.
import { SELECTIONS } from '../model/catalog.js';
import { sameBytes, sizeText } from '../model/format.js';
import { announce, breakableName, button, download } from './dom.js';

// A file larger than this is refused: its dump would be larger than the
// console keeps.
const UPLOAD_LIMIT = 64 << 20;


// elements: the panel's own, by name (see main.js); folder: the page's;
// language: the page's; busy(): whether a program runs (the folder is not
// changed then).
export function createFolderPanel(elements, { folder, language, busy }) {
  const { say } = language;
  const size = (bytes) => sizeText(bytes, language.code);

  function render() {
    const files = folder.list();
    const body = elements.files.tBodies[0];
    body.replaceChildren(...files.map(({ name, bytes }) => {
      const row = document.createElement('tr');
      row.insertCell().append(breakableName(name));
      const length = row.insertCell();
      length.textContent = String(bytes.byteLength);
      length.className = 'size';
      const actions = row.insertCell();
      actions.className = 'actions';
      // (the cell stays a table's cell: the buttons are laid out inside it)
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(
        button(say('download'), say('downloadLabel', { name }), () => download(name, folder.get(name))),
        button(say('remove'), say('removeLabel', { name }), () => remove(name)),
      );
      actions.append(buttons);
      return row;
    }));
    markBusy(busy());
    elements.files.hidden = files.length === 0;
    elements.noFiles.hidden = files.length > 0;
    showKept();
  }

  // What the browser's storage keeps of the folder.
  function showKept() {
    const unkept = folder.unkept();
    elements.keptNote.textContent = folder.released() ? say('releasedNote') : !folder.kept() ? say('notKept')
      : unkept.length ? say('partlyKept', { names: unkept.join(', '), count: unkept.length }) : say('kept');
  }

  // What was done to the folder, said under it; undo, if given, puts back
  // what was taken away, for as long as nothing else changes the folder.
  let offered = null; // the Undo button on offer
  function tell(text, undo = null) {
    offered = null;
    elements.message.replaceChildren(text);
    elements.message.hidden = false;
    if (!undo) return;
    offered = button(say('undo'), null, () => {
      if (busy()) return;
      offered = null;
      undo();
      elements.message.replaceChildren(say('undone'));
      elements.uploadFile.focus();
    });
    elements.message.append(' ', offered);
  }
  // (an Undo of a change that a later one overtook would put back bytes
  // over newer ones)
  function withdrawUndo() {
    if (!offered) return;
    offered.previousSibling?.remove(); // (the space before it)
    offered.remove();
    offered = null;
  }

  function remove(name) {
    if (busy()) return;
    const bytes = folder.get(name);
    elements.uploadFile.focus();
    folder.remove(name);
    tell(say('removed', { name }), () => folder.put(name, bytes));
  }

  // The names a file of one's own can take: the learner's own first.
  function fillNames() {
    const option = (value) => new Option(value, value);
    const mineFirst = [...SELECTIONS].sort((a, b) => (b.writtenBy === 'user') - (a.writtenBy === 'user'));
    elements.uploadName.replaceChildren(...mineFirst.map(({ file }) => option(file)));
  }

  elements.uploadForm.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (busy()) return;
    const chosen = elements.uploadFile.files[0];
    if (!chosen) {
      tell(say('noFile'));
      elements.uploadFile.focus();
      return;
    }
    const name = elements.uploadName.value;
    if (chosen.size > UPLOAD_LIMIT) {
      tell(say('uploadTooLarge', { name: chosen.name, size: size(chosen.size), limit: size(UPLOAD_LIMIT) }));
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await chosen.arrayBuffer());
    } catch (error) {
      // (a file gone or changed since it was chosen)
      tell(say('unreadable', { name: chosen.name, reason: String(error?.message ?? error) }));
      return;
    }
    folder.put(name, bytes);
    tell(say('uploaded', { name, count: chosen.size }));
  });

  elements.empty.addEventListener('click', () => {
    if (busy()) return;
    const files = folder.list();
    if (!files.length) return;
    folder.clear();
    tell(say('emptied'), () => {
      for (const { name, bytes } of files) folder.put(name, bytes);
    });
  });

  // While a program runs the panel's controls say they are unavailable
  // (and do nothing), keeping the focus.
  function markBusy(on) {
    for (const control of [elements.upload, elements.empty, ...elements.files.querySelectorAll('.actions button')]) {
      if (on) control.setAttribute('aria-disabled', 'true');
      else control.removeAttribute('aria-disabled');
    }
  }

  folder.onChange(({ fromAnotherTab }) => {
    withdrawUndo();
    render();
    if (fromAnotherTab) tell(say('otherTab'));
  });
  // (for the test contract)
  folder.onWriting((count) => {
    if (count) document.body.dataset.writing = String(count);
    else delete document.body.dataset.writing;
    if (!count) showKept(); // (what storage now keeps)
  });
  // What storage refused: a file written stays here, said not kept; a file
  // removed is back, as storage still holds it.
  folder.onRefused(({ names, restored, reason }) => {
    render();
    const parts = [];
    if (names.length) {
      parts.push(say(names.length === 1 ? 'notKeptFile' : 'notKeptFiles', { names: names.join(', '), reason }));
    }
    if (restored.length) {
      parts.push(say(restored.length === 1 ? 'notRemovedFile' : 'notRemovedFiles', { names: restored.join(', '), reason }));
    }
    if (parts.length) tell(parts.join(' '));
  });
  folder.onStorage((state) => {
    render();
    tell(say(state === 'blocked' ? 'storageBlocked' : 'storageReleased'));
  });
  // A change that no message told of (WebKit gives pages opened from a file
  // no channel between tabs) is seen when the user comes back to the tab,
  // or to its window beside another.
  document.addEventListener('visibilitychange', () => document.visibilityState === 'visible' && folder.refresh());
  addEventListener('focus', () => folder.refresh());
  language.onChange(render);

  fillNames();
  return {
    render,
    markBusy,
    // bytes put into the file at offset, where the file is still the one
    // explained (the bytes of the item were read from it): 'written', or
    // 'busy' while a program runs, or 'changed' where the file is not the
    // one explained any more (nothing is written then).
    patch(file, offset, bytes, explained) {
      if (busy()) return 'busy';
      const data = folder.get(file);
      if (!data || !sameBytes(data, explained)) return 'changed';
      const changed = data.slice();
      changed.set(bytes, offset);
      folder.put(file, changed);
      return 'written';
    },
  };
}
