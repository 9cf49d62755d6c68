// The rooms that the page loads when they are first opened (the writer, the
// records, the lesson): each made once it has loaded, and kept only then. A
// room that fails to load says so once, in its own problem's paragraph, and
// the next opening tries again; only the rooms that loaded are told that a
// program runs.
import { announce } from './dom.js';

// say: the page's words.
export function createRooms(say) {
  const asked = new Map(); // a room's name -> the promise of it, while it loads or once it has
  const made = new Map(); // a room's name -> the room, once it loaded
  return {
    // The room of that name: loaded by load(), then made by make(exports);
    // a failure said in problem, and forgotten.
    open(name, load, make, problem) {
      if (!asked.has(name)) {
        const room = Promise.resolve().then(load).then(make);
        asked.set(name, room);
        room.then((opened) => {
          made.set(name, opened);
          announce(problem, '');
        }, (error) => {
          asked.delete(name);
          announce(problem, say(error?.unpacked === false ? 'roomUnpackFailed' : 'roomLoadFailed',
            { reason: String(error?.message ?? error) }));
        });
      }
      return asked.get(name);
    },
    // The rooms that loaded.
    loaded: () => [...made.values()],
  };
}
